/*
 * Puts the frame loop to sleep in SDL and lets posted main-thread work wake it by pushing an event
 * of its own type.
 */
#include "platform/engine/ui/event_wait.h"

#include <SDL.h>

#include <chrono>
#include <cmath>

#include "platform/task.h"

namespace tivrel::ui {

EventWait::EventWait() {
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  const Uint32 posted = SDL_RegisterEvents(1);
  mainthread::setWakeUp([posted] {
    // SDL_RegisterEvents returns this value when no event type is left, so there is nothing to
    // push.
    if (posted == static_cast<Uint32>(-1)) return;
    SDL_Event e{};
    e.type = posted;
    SDL_PushEvent(&e);
  });
}

EventWait::~EventWait() { mainthread::setWakeUp(nullptr); }

double EventWait::now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void EventWait::waitUntil(std::optional<double> until) {
  if (!until) {
    SDL_WaitEvent(nullptr);
    return;
  }
  const double left = *until - now();
  if (left <= 0) return;
  // Rounded up to whole milliseconds: 0.4 ms left waits 1 ms, where 0 would return at once and
  // spin the loop.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(left * 1000)));
}

}  // namespace tivrel::ui
