#include "platform/web/app/viewport.h"

#include <SDL.h>
#include <emscripten.h>

#include <cmath>
#include <string>

#include "platform/engine/ui/screen.h"
#include "platform/log.h"
#include "platform/web/app/page_geometry.h"
#include "platform/web/app/web_loop.h"

namespace tivrel::web {
namespace {

struct Followed {
  ui::Display* display = nullptr;
  std::optional<double> shape;  // kept from the first view the page had
  std::optional<ScreenPlacement> placed;
  double deepestTop = 0;  // the share of the screen's height a top inset has covered
};

Followed& followed() {
  static Followed f;
  return f;
}

// clang-format off
// The page's visible part and its insets into out[0..6]: width, height, device pixel ratio,
// then the insets top, right, bottom, left, all CSS pixels. The insets are the padding of a
// hidden probe whose padding is the page's --tivrel-safe-* properties.
EM_JS(void, tivrel_read_page_view, (double* out), {
  var probe = document.getElementById('tivrel-safe-area');
  if (!probe) {
    probe = document.createElement('div');
    probe.id = 'tivrel-safe-area';
    probe.setAttribute('aria-hidden', 'true');
    probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;' +
      'pointer-events:none;padding:var(--tivrel-safe-top,0px) var(--tivrel-safe-right,0px) ' +
      'var(--tivrel-safe-bottom,0px) var(--tivrel-safe-left,0px)';
    document.body.appendChild(probe);
  }
  var view = window.visualViewport, style = getComputedStyle(probe);
  var values = [view ? view.width : window.innerWidth, view ? view.height : window.innerHeight,
    window.devicePixelRatio || 1, parseFloat(style.paddingTop), parseFloat(style.paddingRight),
    parseFloat(style.paddingBottom), parseFloat(style.paddingLeft)];
  for (var i = 0; i < values.length; i++) HEAPF64[(out >> 3) + i] = values[i] || 0;
});
// The canvas covers the visible part of the page.
EM_JS(void, tivrel_place_canvas, (double width, double height), {
  var canvas = Module.canvas, view = window.visualViewport;
  canvas.style.left = (view ? view.offsetLeft : 0) + 'px';
  canvas.style.top = (view ? view.offsetTop : 0) + 'px';
  canvas.style.width = width + 'px';
  canvas.style.height = height + 'px';
});
// What moves the visible part: a resize, a scroll of it (a phone keyboard, a zoom), a rotation
// (whose new size some browsers give only a moment later), and the insets changing. The
// installed app asks to stay upright; a browser tab refuses, which changes nothing.
EM_JS(void, tivrel_watch_page, (), {
  function changed() { _tivrel_page_view_changed(); }
  var view = window.visualViewport;
  if (view) {
    view.addEventListener('resize', changed);
    view.addEventListener('scroll', changed);
  }
  window.addEventListener('resize', changed);
  window.addEventListener('orientationchange', function() { changed(); setTimeout(changed, 300); });
  var probe = document.getElementById('tivrel-safe-area');
  if (probe && window.ResizeObserver) new ResizeObserver(changed).observe(probe, {box: 'border-box'});
  var installed = window.matchMedia &&
    window.matchMedia('(display-mode: standalone), (display-mode: fullscreen)').matches;
  if (installed && screen.orientation && screen.orientation.lock) {
    screen.orientation.lock('portrait').catch(function() {});
  }
});
// clang-format on

PageView readPageView() {
  double v[7] = {};
  tivrel_read_page_view(v);
  return {v[0], v[1], v[2], {v[3], v[4], v[5], v[6]}};
}

// Where the screen of `shape` goes on the page's view; none before the page has a size.
std::optional<ScreenPlacement> placementFor(const PageView& view, std::optional<double> shape) {
  return shape ? placeScreen(view, *shape) : std::nullopt;
}

std::string sizeText(double w, double h) {
  return std::to_string(std::lround(w)) + "x" + std::to_string(std::lround(h));
}

void place() {
  Followed& f = followed();
  if (!f.display) return;
  const PageView view = readPageView();
  if (!f.shape) f.shape = startingShape(view);
  const std::optional<ScreenPlacement> placed = placementFor(view, f.shape);
  if (!placed) return;  // no size yet (a hidden page): the next change places it
  tivrel_place_canvas(view.width, view.height);
  // The window is the canvas, in CSS pixels; SDL makes its pixels device pixels and tells the
  // display, as a window resized on the desktop does.
  if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
    const int w = static_cast<int>(std::lround(view.width));
    const int h = static_cast<int>(std::lround(view.height));
    int shownW = 0, shownH = 0;
    SDL_GetWindowSize(window, &shownW, &shownH);
    if (w != shownW || h != shownH) SDL_SetWindowSize(window, w, h);
  }
  if (placed == f.placed) return;
  if (!f.display->resizeScreen(placed->width, placed->height, placed->area)) return;
  const int safeAreaTop = keptSafeAreaTop(*placed, f.deepestTop);
  screen::setSafeAreaTop(safeAreaTop);
  log::info("[App] the screen is " + sizeText(placed->width, placed->height) + " on a page of " +
            sizeText(view.width, view.height) + " (safe area from " + std::to_string(safeAreaTop) +
            ")");
  f.placed = placed;
  wakeFrameLoop();
}

}  // namespace

std::optional<std::pair<int, int>> pageScreenSize() {
  const PageView view = readPageView();
  const std::optional<ScreenPlacement> placed = placementFor(view, startingShape(view));
  if (!placed) return std::nullopt;
  return std::make_pair(placed->width, placed->height);
}

void followViewport(ui::Display& display) {
  followed().display = &display;
  place();
  tivrel_watch_page();
}

}  // namespace tivrel::web

extern "C" EMSCRIPTEN_KEEPALIVE void tivrel_page_view_changed() { tivrel::web::place(); }
