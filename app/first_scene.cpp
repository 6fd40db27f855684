// Loading the first scene, the same in every build of the game: component types, where scenes
// come from, and the first scene itself.
#include "Scripts/GameComponents.h"
#include "app/game_setup.h"
#include "platform/audio.h"
#include "platform/engine/ui/controls.h"
#include "platform/resources.h"

namespace tivrel::app {

void registerComponentTypes() {
  ui::registerComponents();
  audio::registerComponents();
  registerGameComponents();
}

void prepareEngine(Engine& engine) {
  engine.setSceneResolver(
      [](const std::string& name) { return resources::find("Scenes/" + name); });
}

std::optional<std::string> loadFirstScene(Engine& engine) {
  if (engine.loadSceneNow(kFirstScene)) return std::nullopt;
  return "cannot load the first scene from the resources folder " + resources::root() + ": " +
         engine.lastSceneError();
}

}  // namespace tivrel::app
