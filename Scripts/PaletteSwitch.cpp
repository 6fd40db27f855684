/*
 * Keeps no on/off flag of its own: start and toggle both read the current palette afresh and
 * choose the sprite from it.
 */
#include "Scripts/PaletteSwitch.h"

#include "Scripts/Functions.h"
#include "Scripts/StatusColors.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/ui.h"

namespace tivrel {

void PaletteSwitch::start() {
  show();
  // Looked up after the switch is drawn, so an object without a button still shows the stored
  // choice.
  Button* button = getComponent<Button>();
  if (!button) {
    log::error("[PaletteSwitch] " + object().path() + " has no button");
    return;
  }
  button->setListener([this] { toggle(); });
}

void PaletteSwitch::toggle() {
  Functions::playPop(engine(), 0.15f);
  setPalette(currentPalette() == Palette::ColorBlind ? Palette::Standard : Palette::ColorBlind);
  preferences::save();
  show();
}

void PaletteSwitch::show() {
  const bool on = currentPalette() == Palette::ColorBlind;
  if (Image* image = getComponent<Image>())
    image->setSprite("Images/SettingsScene/" + theme + "/switch" + (on ? "On" : "Off"));
}

void PaletteSwitch::describe(Describer& d) { d.field("theme", theme); }

}  // namespace tivrel
