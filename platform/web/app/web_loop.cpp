#include "platform/web/app/web_loop.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <limits>

#include "platform/task.h"

namespace tivrel::web {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

struct Loop {
  Engine* engine = nullptr;
  VirtualClock* clock = nullptr;
  BetweenFrames betweenFrames;
  double lastFrame = 0;
  double nextDue = 0;  // page seconds; infinity while idle
};

Loop& loop() {
  static Loop l;
  return l;
}

double pageSeconds() { return emscripten_get_now() / 1000.0; }

void frame() {
  Loop& l = loop();
  if (l.betweenFrames) l.betweenFrames();
  if (l.engine->quitRequested()) {
    emscripten_cancel_main_loop();
    return;
  }
  const double now = pageSeconds();
  SDL_PumpEvents();
  const bool arrived = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || mainthread::pending();
  if (!arrived && now < l.nextDue) return;
  l.clock->setFrameStep(std::max(now - l.lastFrame, 0.0));
  l.lastFrame = now;
  l.engine->step();
  const std::optional<double> idle = l.engine->idleTime();
  l.nextDue = idle ? std::max(now + kFrameSeconds, pageSeconds() + *idle)
                   : std::numeric_limits<double>::infinity();
}

}  // namespace

void startFrameLoop(Engine& engine, VirtualClock& clock, BetweenFrames betweenFrames) {
  Loop& l = loop();
  l.engine = &engine;
  l.clock = &clock;
  l.betweenFrames = std::move(betweenFrames);
  l.lastFrame = pageSeconds();
  l.nextDue = 0;
  emscripten_set_main_loop(frame, 0, false);
}

void wakeFrameLoop() { loop().nextDue = 0; }

}  // namespace tivrel::web
