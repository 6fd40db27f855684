#pragma once
// The window's frame-loop waiter: sleeps in SDL's event wait until input arrives, work is
// posted to the main-thread queue (the post pushes an SDL event) or the time is up.
#include <cstdint>
#include <optional>

#include "platform/engine/frame_loop.h"

namespace tivrel::ui {

class EventWait final : public FrameWaiter {
 public:
  /// Makes posts to the main-thread queue wake the wait; pointer motion, which no control
  /// reads, is dropped so that it does not wake the loop.
  EventWait();
  /// Posts no longer wake anything.
  ~EventWait() override;
  EventWait(const EventWait&) = delete;
  EventWait& operator=(const EventWait&) = delete;

  double now() override;
  void waitUntil(std::optional<double> until) override;
};

}  // namespace tivrel::ui
