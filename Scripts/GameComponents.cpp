/*
 * Ties component classes to the text names under which scene data and copies ask for them, with
 * one registerComponent call for each type. The single function creates no component itself; it
 * only has to run before anything looks a type up by name.
 */
#include "Scripts/GameComponents.h"

#include "Scripts/AppHandler.h"
#include "Scripts/BoardMessage.h"
#include "Scripts/Cell.h"
#include "Scripts/FirebaseHandler.h"
#include "Scripts/GameHandler.h"
#include "Scripts/GenericLayoutAdjuster.h"
#include "Scripts/LayoutAdjuster.h"
#include "Scripts/LetterKey.h"
#include "Scripts/MainHandler.h"
#include "Scripts/MusicHandler.h"
#include "Scripts/PaletteSwitch.h"
#include "Scripts/PaletteText.h"
#include "Scripts/Row.h"
#include "Scripts/SettingsHandler.h"
#include "Scripts/SoundHandler.h"
#include "Scripts/Spinner.h"
#include "Scripts/StatsCard.h"
#include "Scripts/StatusTile.h"
#include "Scripts/Tries.h"
#include "Scripts/UiHandler.h"
#include "platform/engine.h"

namespace tivrel {

// The names are written out as text and are independent of the class names, so renaming a class
// leaves existing scene data valid, while changing a string here breaks data that still uses the
// old one. The class from Scripts/SoundHandler.h is registered as "SoundsHandler", with an s in
// the middle.
void registerGameComponents() {
  registerComponent<AppHandler>("AppHandler");
  registerComponent<MusicHandler>("MusicHandler");
  registerComponent<SoundsHandler>("SoundsHandler");
  registerComponent<Cell>("Cell");
  registerComponent<Row>("Row");
  registerComponent<Tries>("Tries");
  registerComponent<LetterKey>("LetterKey");
  registerComponent<GameHandler>("GameHandler");
  registerComponent<LayoutAdjuster>("LayoutAdjuster");
  registerComponent<GenericLayoutAdjuster>("GenericLayoutAdjuster");
  registerComponent<FirebaseHandler>("FirebaseHandler");
  registerComponent<MainHandler>("MainHandler");
  registerComponent<UiHandler>("UiHandler");
  registerComponent<Spinner>("Spinner");
  registerComponent<BoardMessage>("BoardMessage");
  registerComponent<SettingsHandler>("SettingsHandler");
  registerComponent<StatsCard>("StatsCard");
  registerComponent<StatusTile>("StatusTile");
  registerComponent<PaletteSwitch>("PaletteSwitch");
  registerComponent<PaletteText>("PaletteText");
}

}  // namespace tivrel
