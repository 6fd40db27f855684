#pragma once
// The frame loop of a program with a window: frames at the frame rate while something moves,
// none while nothing is due. Between frames it waits for input or posted work, and no longer
// than the engine's next timer (a routine's seconds, a delayed destroy, a component's wake).
#include <optional>

#include "platform/engine/engine_core.h"

namespace tivrel {

/// What the frame loop waits on.
class FrameWaiter {
 public:
  virtual ~FrameWaiter() = default;
  /// Monotonic seconds.
  virtual double now() = 0;
  /// Returns at `until` (on the now() scale), or earlier when input or posted work arrives;
  /// none: only then.
  virtual void waitUntil(std::optional<double> until) = 0;
};

/// Runs frames until the engine quits, at most one per frameSeconds unless input or posted
/// work arrives sooner (that runs at once).
void runFrameLoop(Engine& engine, FrameWaiter& waiter, double frameSeconds = 1.0 / 60.0);

}  // namespace tivrel
