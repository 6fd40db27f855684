/*
 * Alternates engine frames with waits until quitting is requested, and reports the length of each
 * wait to the engine's clock.
 */
#include "platform/engine/frame_loop.h"

#include <algorithm>

namespace tivrel {

void runFrameLoop(Engine& engine, FrameWaiter& waiter, double frameSeconds) {
  while (!engine.quitRequested()) {
    const double frameStart = waiter.now();
    engine.step();
    if (engine.quitRequested()) break;
    std::optional<double> until;
    // With 60 frames a second, a frame begun at 10.000 with idle time 0 waits until about 10.017;
    // with no idle time reported, the wait has no limit.
    if (std::optional<double> idle = engine.idleTime())
      until = std::max(frameStart + frameSeconds, waiter.now() + *idle);
    const double waitStart = waiter.now();
    waiter.waitUntil(until);
    engine.clock().waited(waiter.now() - waitStart);
  }
}

}  // namespace tivrel
