/*
 * Runs the start-up of SDL's video, font and image libraries behind one stored result, and reports
 * whether the current driver shows anything.
 */
#include "platform/engine/ui/sdl_session.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/log.h"

namespace tivrel::ui {

bool ensureSdl() {
  // A function-local static is initialised once even when threads race for it; a failure is stored
  // too, so later calls do not retry.
  static const bool ready = [] {
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
      // Has to come before the video start below, which is when SDL picks its driver.
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      log::error(std::string("[UI] SDL video could not start: ") + SDL_GetError());
      return false;
    }
    if (TTF_Init() != 0) {
      log::error(std::string("[UI] SDL_ttf could not start: ") + TTF_GetError());
      return false;
    }
    const int wanted = IMG_INIT_PNG;
    if ((IMG_Init(wanted) & wanted) != wanted) {
      log::error(std::string("[UI] SDL_image could not start: ") + IMG_GetError());
      return false;
    }
    return true;
  }();
  return ready;
}

bool headlessVideo() {
  const char* driver = SDL_GetCurrentVideoDriver();
  // No driver, as before video has started, counts as headless.
  return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

}  // namespace tivrel::ui
