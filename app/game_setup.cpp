#include "app/game_setup.h"

#include <chrono>
#include <filesystem>

#include "Scripts/GameComponents.h"
#include "platform/audio.h"
#include "platform/capture.h"
#include "platform/engine/ui/controls.h"
#include "platform/engine/ui/sprite_store.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/resources.h"
#include "platform/task.h"

namespace tivrel::app {

void registerComponentTypes() {
  ui::registerComponents();
  audio::registerComponents();
  registerGameComponents();
}

void prepareFolders(const AppOptions& options) {
  if (!options.dataDir.empty()) datafolder::set(options.dataDir);
  const std::string& data = datafolder::path();
  log::setFile((std::filesystem::path(data) / "tivrel.log").string());
  preferences::open(data);
  if (!options.resourcesDir.empty()) resources::setRoot(options.resourcesDir);
  ui::setSpriteResolver([](const std::string& path) { return resources::find(path); });
  log::info("[App] data in " + data + ", resources in " + resources::root());
}

void prepareEngine(Engine& engine) {
  engine.setSceneResolver(
      [](const std::string& name) { return resources::find("Scenes/" + name); });
}

void finishPendingWork() {
  constexpr auto kGrace = std::chrono::seconds(5);
  const auto deadline = std::chrono::steady_clock::now() + kGrace;
  while (std::chrono::steady_clock::now() < deadline) {
    const bool idle = workers::waitIdle(std::chrono::milliseconds(10));
    if (mainthread::drain() == 0 && idle) return;
  }
  log::warning("[App] Quitting while work started at the quit has not finished after 5 s");
}

}  // namespace tivrel::app
