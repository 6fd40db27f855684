// The game's program: a window with the real clock, or headless with the virtual clock and
// the automation driver reading commands.
#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/app_options.h"
#include "app/driver/driver.h"
#include "app/game_services.h"
#include "app/game_setup.h"
#include "app/start_refusal.h"
#include "platform/audio.h"
#include "platform/engine/ui/display.h"
#include "platform/engine/ui/event_wait.h"
#include "platform/engine/ui/screen.h"
#include "platform/log.h"

namespace tivrel::app {
namespace {

bool haveDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

std::unique_ptr<ui::Display> openDisplay(const AppOptions& options) {
  ui::Display::Options display;
  display.width = options.width;
  display.height = options.height;
  display.headless = options.headless;
  auto opened = ui::Display::open(display);
  if (opened) screen::setSafeAreaTop(options.safeAreaTop);
  return opened;
}

std::optional<std::string> startFirstScene(Engine& engine, GameServices& services) {
  registerComponentTypes();
  prepareEngine(engine);
  services.configureComponents(engine);
  return loadFirstScene(engine);
}

// Frames until the window closes or the game quits: at most 60 a second while something
// moves, none while nothing is due.
void runWindow(Engine& engine) {
  ui::EventWait waiter;
  runFrameLoop(engine, waiter);
  engine.sendAppQuit();
}

int runHeadless(const AppOptions& options) {
  std::ifstream file;
  if (options.driveFile != "-") {
    file.open(options.driveFile);
    if (!file) {
      std::cerr << "tivrel: cannot read " << options.driveFile << "\n";
      return 2;
    }
  }
  std::istream& commands = options.driveFile == "-" ? std::cin : file;
  auto display = openDisplay(options);
  if (!display) {
    std::cerr << "tivrel: cannot open the offscreen display (see the log)\n";
    return 1;
  }
  std::string why;
  auto lock = prepareFolders(options, why);
  if (!lock) return refuseStart(why, false);
  GameServices services(options);
  auto clock = std::make_unique<VirtualClock>();
  VirtualClock& virtualClock = *clock;
  Engine engine(std::move(clock));
  engine.setFrameStages(display.get());
  driver::Driver driver({engine, *display, virtualClock});
  if (auto failed = startFirstScene(engine, services)) {
    engine.setFrameStages(nullptr);
    return refuseStart(*failed, false);
  }
  driver.run(commands, std::cout);
  closeDialogs();
  finishPendingWork();
  engine.setFrameStages(nullptr);
  return 0;
}

int runWindowed(const AppOptions& options) {
  if (!haveDisplay()) {
    std::cerr << "tivrel: no display found (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                 "Run it under a desktop, or headless: tivrel --headless --drive -\n";
    return 1;
  }
  auto display = openDisplay(options);
  if (!display) {
    std::cerr << "tivrel: cannot open a window (see the log)\n";
    return 1;
  }
  std::string why;
  auto lock = prepareFolders(options, why);
  if (!lock) return refuseStart(why, true);
  GameServices services(options);
  Engine engine(makeRealClock());
  engine.setFrameStages(display.get());
  if (auto failed = startFirstScene(engine, services)) {
    engine.setFrameStages(nullptr);
    return refuseStart(*failed, true);
  }
  runWindow(engine);
  closeDialogs();
  finishPendingWork();
  engine.setFrameStages(nullptr);
  return 0;
}

}  // namespace
}  // namespace tivrel::app

int main(int argc, char** argv) {
  using namespace tivrel::app;
  // The game's threads (the embedded service's, the workers) mostly wait: two malloc arenas
  // serve them all, rather than one arena each that keeps pages of its own.
  ::mallopt(M_ARENA_MAX, 2);
  auto parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "tivrel: " << parsed.error << "\n" << usage();
    return 2;
  }
  const AppOptions& options = parsed.options;
  if (options.help) {
    std::cout << usage();
    return 0;
  }
  if (options.headless) {
    // Headless runs touch no screen and no sound card.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  int code = options.headless ? runHeadless(options) : runWindowed(options);
  tivrel::audio::shutdown();
  return code;
}
