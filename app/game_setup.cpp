/*
 * Prepares the folders before an engine exists and winds down dialogs and background work at the
 * end. prepareFolders goes from the data folder to the log, the lock, the resources and last the
 * preferences, and returns the lock for the caller to hold while the game runs. At the end
 * closeDialogs comes before finishPendingWork, so that answers of dismissed dialogs can still be
 * processed there.
 */
#include "app/game_setup.h"

#include <chrono>
#include <filesystem>

#include "platform/capture.h"
#include "platform/desktop/app_info/desktop_motion.h"
#include "platform/desktop/gallery/child_process.h"
#include "platform/desktop/java_bridge/ui_thread.h"
#include "platform/engine/ui/sprite_store.h"
#include "platform/log.h"
#include "platform/motion.h"
#include "platform/preferences.h"
#include "platform/resources.h"
#include "platform/task.h"

namespace tivrel::app {

std::optional<DataFolderLock> prepareFolders(const AppOptions& options, std::string& why) {
  if (!options.dataDir.empty()) datafolder::set(options.dataDir);
  const std::string& data = datafolder::path();
  log::setFile((std::filesystem::path(data) / "tivrel.log").string());
  // The lock is taken before the preferences are opened, so a second game on the same folder turns
  // back without touching them.
  auto lock = DataFolderLock::take(data, why);
  if (!lock) return std::nullopt;
  if (!options.resourcesDir.empty()) resources::setRoot(options.resourcesDir);
  // With an error code the check does not throw: a missing or unreadable path simply counts as no
  // directory.
  std::error_code ec;
  if (!std::filesystem::is_directory(resources::root(), ec)) {
    why = "the resources folder " + resources::root() + " is missing";
    return std::nullopt;
  }
  preferences::open(data);
  motion::setDesktopPrefersReduced(desktop::prefersReducedMotion());
  ui::setSpriteResolver([](const std::string& path) { return resources::find(path); });
  log::info("[App] data in " + data + ", resources in " + resources::root());
  return lock;
}

void closeDialogs() {
  constexpr auto kGrace = std::chrono::milliseconds(200);
  // The dialog thread is closed first, so that no new dialog can start once the running programs
  // have been ended.
  java::desktop::closeUiThread();
  desktop::endChildProcesses(kGrace);
  if (!java::desktop::waitUiThreadIdle(kGrace))
    log::warning("[App] A dialog was still open when the game ended");
}

void finishPendingWork() {
  constexpr auto kGrace = std::chrono::seconds(5);
  const auto deadline = std::chrono::steady_clock::now() + kGrace;
  while (std::chrono::steady_clock::now() < deadline) {
    const bool idle = workers::waitIdle(std::chrono::milliseconds(10));
    // Both must hold in the same round: a continuation run by drain() may have queued another
    // worker job, so any drained work means one more round.
    if (mainthread::drain() == 0 && idle) return;
  }
  log::warning("[App] Quitting while work started at the quit has not finished after 5 s");
}

}  // namespace tivrel::app
