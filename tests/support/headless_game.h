#pragma once
// What every suite that runs the game's own components headless needs once per process:
// offscreen video, silent audio and every component type registered, as the program does.
#include <cstdlib>

#include "app/game_setup.h"

namespace tivrel::testing {

/// Sets up headless video and audio and registers the component types (once per process).
inline void prepareHeadlessGame() {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  static const bool registered = [] {
    app::registerComponentTypes();
    return true;
  }();
  (void)registered;
}

}  // namespace tivrel::testing
