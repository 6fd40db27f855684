/*
 * Browser page events come in as small numbers and go out as focus, pause and quit calls on one
 * engine. followPageLifecycle stores that engine before it adds the listeners, so the first event
 * already finds it.
 */
#include "platform/web/app/page_lifecycle.h"

#include <emscripten.h>

#include "platform/log.h"

namespace tivrel::web {
namespace {

Engine* followed = nullptr;

enum PageEvent { kHidden = 0, kShown = 1, kLeft = 2 };

// clang-format off
EM_JS(void, tivrel_follow_page, (), {
  document.addEventListener('visibilitychange', function() {
    _tivrel_page_event(document.visibilityState === 'hidden' ? 0 : 1);
  });
  // A page kept for the back button (persisted) may come back: it is only hidden.
  window.addEventListener('pagehide', function(e) { _tivrel_page_event(e.persisted ? 0 : 2); });
});
// clang-format on

}  // namespace

void followPageLifecycle(Engine& engine) {
  followed = &engine;
  tivrel_follow_page();
}

}  // namespace tivrel::web

extern "C" EMSCRIPTEN_KEEPALIVE void tivrel_page_event(int event) {
  using namespace tivrel;
  using namespace tivrel::web;
  if (!followed) return;
  static bool paused = false;
  switch (event) {
    case kHidden:
      // Leaving for the back-button cache can report hidden twice, by visibilitychange and by
      // pagehide; the flag lets the first through, so the engine gets one pause.
      if (paused) return;
      paused = true;
      log::info("[App] the page is hidden: pause");
      followed->sendAppFocus(false);
      followed->sendAppPause(true);
      break;
    case kShown:
      if (!paused) return;
      paused = false;
      log::info("[App] the page is shown again: resume");
      // Undoes hiding in reverse: resume first, then focus.
      followed->sendAppPause(false);
      followed->sendAppFocus(true);
      break;
    default:
      log::info("[App] the page is closing: quit");
      followed->sendAppQuit();
      break;
  }
}
