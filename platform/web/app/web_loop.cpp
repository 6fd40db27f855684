#include "platform/web/app/web_loop.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <limits>

#include "platform/task.h"

namespace tivrel::web {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// Waits shorter than this keep the animation frames coming rather than sleep.
constexpr double kShortestSleep = 3 * kFrameSeconds;

struct Loop {
  Engine* engine = nullptr;
  VirtualClock* clock = nullptr;
  BetweenFrames betweenFrames;
  double lastFrame = 0;
  double nextDue = 0;  // page seconds; infinity while idle
  bool sleeping = false;
  long timer = 0;
  // What the test hook's frameCounts() tells: engine frames drawn, and animation frames the
  // loop ran (drawing or not).
  unsigned drawn = 0;
  unsigned woken = 0;
};

Loop& loop() {
  static Loop l;
  return l;
}

double pageSeconds() { return emscripten_get_now() / 1000.0; }

void timerWake(void*) {
  loop().timer = 0;
  wakeFrameLoop();
}

// Stops the animation frames until input, posted work or the engine's next due time.
void sleepUntilDue(double now) {
  Loop& l = loop();
  l.sleeping = true;
  emscripten_pause_main_loop();
  if (l.nextDue != std::numeric_limits<double>::infinity())
    l.timer = emscripten_set_timeout(timerWake, (l.nextDue - now) * 1000.0, nullptr);
}

// clang-format off
// Input the page receives wakes the frames (SDL queues the event itself); pointer motion,
// which no control reads, does not.
EM_JS(void, tivrel_wake_on_input, (), {
  ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown', 'mouseup', 'keydown',
   'keyup', 'wheel', 'resize', 'focus', 'blur'].forEach(function(type) {
    window.addEventListener(type, function() { _tivrel_wake_frames(); }, {capture: true, passive: true});
  });
});
// window.tivrel.frameCounts(): {drawn, woken} since the page started, read without waking
// the loop (a test hook's command would wake it).
EM_JS(void, tivrel_install_frame_counts, (), {
  window.tivrel = window.tivrel || {};
  window.tivrel.frameCounts = function() {
    return {drawn: _tivrel_frames_drawn(), woken: _tivrel_frames_woken()};
  };
});
// clang-format on

void frame() {
  Loop& l = loop();
  ++l.woken;
  const bool busy = l.betweenFrames && l.betweenFrames();
  if (l.engine->quitRequested()) {
    emscripten_cancel_main_loop();
    return;
  }
  const double now = pageSeconds();
  SDL_PumpEvents();
  const bool arrived = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || mainthread::pending();
  if (arrived || now >= l.nextDue) {
    l.clock->setFrameStep(std::max(now - l.lastFrame, 0.0));
    l.lastFrame = now;
    l.engine->step();
    ++l.drawn;
    const std::optional<double> idle = l.engine->idleTime();
    l.nextDue = idle ? std::max(now + kFrameSeconds, pageSeconds() + *idle)
                     : std::numeric_limits<double>::infinity();
  }
  if (!busy && !mainthread::pending() && l.nextDue - pageSeconds() > kShortestSleep)
    sleepUntilDue(pageSeconds());
}

}  // namespace

void startFrameLoop(Engine& engine, VirtualClock& clock, BetweenFrames betweenFrames) {
  Loop& l = loop();
  l.engine = &engine;
  l.clock = &clock;
  l.betweenFrames = std::move(betweenFrames);
  l.lastFrame = pageSeconds();
  l.nextDue = 0;
  mainthread::setWakeUp(wakeFrameLoop);
  tivrel_wake_on_input();
  tivrel_install_frame_counts();
  emscripten_set_main_loop(frame, 0, false);
}

void wakeFrameLoop() {
  Loop& l = loop();
  l.nextDue = 0;
  if (!l.sleeping) return;
  l.sleeping = false;
  if (l.timer) emscripten_clear_timeout(l.timer);
  l.timer = 0;
  emscripten_resume_main_loop();
}

}  // namespace tivrel::web

extern "C" {
EMSCRIPTEN_KEEPALIVE void tivrel_wake_frames() { tivrel::web::wakeFrameLoop(); }
EMSCRIPTEN_KEEPALIVE unsigned tivrel_frames_drawn() { return tivrel::web::loop().drawn; }
EMSCRIPTEN_KEEPALIVE unsigned tivrel_frames_woken() { return tivrel::web::loop().woken; }
}
