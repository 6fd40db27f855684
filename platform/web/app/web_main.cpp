// The game in the browser: a canvas over the page's visible part in device pixels, resources
// from the packed file system, the data folder kept in the browser's storage, and the service
// that served the page (the browser build has no embedded service). The page's frames drive the
// engine; window.tivrel.drive is the test hook.
#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <tuple>

#include "app/backend_wiring.h"
#include "app/driver/driver.h"
#include "app/game_setup.h"
#include "platform/capture.h"
#include "platform/cloud/cloud_services.h"
#include "platform/engine/ui/display.h"
#include "platform/engine/ui/font_library.h"
#include "platform/engine/ui/sprite_store.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/resources.h"
#include "platform/web/app/drive_hook.h"
#include "platform/web/app/page_lifecycle.h"
#include "platform/web/app/text_entry.h"
#include "platform/web/app/viewport.h"
#include "platform/web/app/web_loop.h"
#include "platform/web/services/web_services.h"

namespace tivrel::web {
namespace {

// clang-format off
// The service is the origin that served the page.
EM_JS(char*, tivrel_page_origin, (), {
  var value = window.location.origin;
  var size = lengthBytesUTF8(value) + 1, p = _malloc(size);
  stringToUTF8(value, p, size);
  return p;
});
EM_JS(void, tivrel_page_ready, (), { if (Module.tivrelReady) Module.tivrelReady(); });
// clang-format on

std::string taken(char* text) {
  std::string value(text);
  std::free(text);
  return value;
}

// Everything the game keeps for the page's lifetime.
struct WebGame {
  std::unique_ptr<ui::Display> display;
  std::unique_ptr<cloud::CloudServices> cloud;
  WebNotifications notifications;
  WebGoogleSignIn googleSignIn;
  VirtualClock* clock = nullptr;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<driver::Driver> driver;
};

bool start(WebGame& game) {
  // The page's canvas (the UI falls back to an offscreen display where no desktop display is
  // named), and SDL's WebGL renderer: its software renderer fills only part of a high-density
  // canvas.
  ::setenv("SDL_VIDEODRIVER", "emscripten", 1);
  ::setenv("TIVREL_RENDERER", "accelerated", 1);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  resources::setRoot("/resources");
  ui::FontLibrary::instance().setFolder("/resources/Fonts");
  ui::setSpriteResolver([](const std::string& path) { return resources::find(path); });
  preferences::open(datafolder::path());

  // The game's screen in device pixels, placed on a canvas that covers the page's visible
  // part before the first scene starts, so that the scene has its safe area.
  ui::Display::Options options;
  if (const auto size = pageScreenSize()) std::tie(options.width, options.height) = *size;
  options.headless = false;
  game.display = ui::Display::open(options);
  if (!game.display) {
    log::error("[App] the game cannot draw on this page (no WebGL)");
    return false;
  }
  followViewport(*game.display);
  const std::string service = taken(tivrel_page_origin());
  log::info("[App] services at " + service);
  game.cloud = std::make_unique<cloud::CloudServices>(cloud::ServiceEndpoint{service, {}},
                                                      datafolder::path());

  auto clock = std::make_unique<VirtualClock>();
  clock->setUtcNow(utcNow());
  game.clock = clock.get();
  game.engine = std::make_unique<Engine>(std::move(clock));
  game.engine->setFrameStages(game.display.get());
  game.driver =
      std::make_unique<driver::Driver>(driver::Game{*game.engine, *game.display, *game.clock});

  app::registerComponentTypes();
  app::prepareEngine(*game.engine);
  // Google sign-in takes its client id from the service at each sign-in (WebGoogleSignIn).
  app::wireBackend(*game.engine, {.services = *game.cloud,
                                  .notifications = game.notifications,
                                  .googleSignIn = game.googleSignIn,
                                  .google = {},
                                  .dataFolder = datafolder::path(),
                                  .nikudAddress = service});
  if (auto failed = app::loadFirstScene(*game.engine)) {
    log::error("[App] " + *failed);
    return false;
  }
  installDriveHook(*game.driver);
  followPageLifecycle(*game.engine);
  followTextEntry(*game.display);
  startFrameLoop(*game.engine, *game.clock, [] {
    const bool waiting = runDriveCommands();
    syncTextEntry();
    return waiting;
  });
  tivrel_page_ready();
  return true;
}

}  // namespace
}  // namespace tivrel::web

int main() {
  // The game lives as long as the page: main returns and the page's frames go on.
  static tivrel::web::WebGame game;
  return tivrel::web::start(game) ? 0 : 1;
}
