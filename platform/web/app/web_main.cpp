// The game in the browser: a canvas the size of the page in device pixels, resources from the
// packed file system, the data folder kept in the browser's storage, and the service that
// served the page (the browser build has no embedded service). The page's frames drive the
// engine; window.tivrel.drive is the test hook.
#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "Scripts/FirebaseHandler.h"
#include "Scripts/GameHandler.h"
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
#include "platform/web/app/web_loop.h"
#include "platform/web/services/web_services.h"

namespace tivrel::web {
namespace {

// clang-format off
EM_JS(int, tivrel_page_width, (), { return window.innerWidth; });
EM_JS(int, tivrel_page_height, (), { return window.innerHeight; });
EM_JS(int, tivrel_pixel_ratio_percent, (), { return Math.round((window.devicePixelRatio || 1) * 100); });
// The service is the origin that served the page.
EM_JS(char*, tivrel_page_origin, (), {
  var value = window.location.origin;
  var size = lengthBytesUTF8(value) + 1, p = _malloc(size);
  stringToUTF8(value, p, size);
  return p;
});
// The Google client id the page sets (Module.tivrelGoogleClientId); "" when none.
EM_JS(char*, tivrel_google_client_id, (), {
  var value = typeof Module.tivrelGoogleClientId === 'string' ? Module.tivrelGoogleClientId : String();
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

void configureBackend(WebGame& game, const std::string& serviceUrl,
                      const std::string& googleClientId) {
  BackendConfig backend;
  backend.database = &game.cloud->database();
  backend.auth = &game.cloud->auth();
  backend.storage = &game.cloud->files();
  backend.push = &game.cloud->push();
  backend.notifications = &game.notifications;
  backend.googleSignIn = &game.googleSignIn;
  backend.google.clientId = googleClientId;
  backend.dataFolder = datafolder::path();
  FirebaseHandler::configure(*game.engine, backend);
  GameHandler::setNikudBaseAddress(*game.engine, serviceUrl);
}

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

  // The game's frame in device pixels; the window (the canvas) as large as the page, which
  // SDL makes device pixels too (a high-density window).
  const int pageWidth = tivrel_page_width(), pageHeight = tivrel_page_height();
  ui::Display::Options options;
  options.width = pageWidth * tivrel_pixel_ratio_percent() / 100;
  options.height = pageHeight * tivrel_pixel_ratio_percent() / 100;
  options.headless = false;
  game.display = ui::Display::open(options);
  if (!game.display) {
    log::error("[App] the game cannot draw on this page (no WebGL)");
    return false;
  }
  if (SDL_Window* window = SDL_GL_GetCurrentWindow())
    SDL_SetWindowSize(window, pageWidth, pageHeight);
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
  configureBackend(game, service, taken(tivrel_google_client_id()));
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
