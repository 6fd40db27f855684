// The real and virtual clocks, and the system's UTC now.
#include <algorithm>
#include <chrono>

#include "platform/time.h"

namespace tivrel {

UtcTime systemUtcNow() {
  return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

namespace {
// Game time follows the wall clock; one long stall (a debugger, a suspended window) advances
// a frame by at most a third of a second so timed waits do not all fire at once. The frame
// loop's own waits while nothing is due are not stalls: they count in full.
class RealClock final : public Clock {
 public:
  double gameTime() const override { return gameTime_; }
  double deltaTime() const override { return delta_; }
  long long frameCount() const override { return frames_; }
  UtcTime utcNow() const override { return systemUtcNow(); }
  void beginFrame() override {
    auto now = std::chrono::steady_clock::now();
    if (frames_ > 0) {
      double elapsed = std::chrono::duration<double>(now - last_).count();
      double waited = std::clamp(waited_, 0.0, elapsed);
      delta_ = waited + std::clamp(elapsed - waited, 0.0, kMaxDelta);
    }
    waited_ = 0;
    last_ = now;
    gameTime_ += delta_;
    ++frames_;
  }
  void waited(double seconds) override { waited_ += seconds; }

 private:
  static constexpr double kMaxDelta = 1.0 / 3.0;
  std::chrono::steady_clock::time_point last_;
  double gameTime_ = 0;
  double delta_ = 0;
  double waited_ = 0;
  long long frames_ = 0;
};
}  // namespace

std::unique_ptr<Clock> makeRealClock() { return std::make_unique<RealClock>(); }

VirtualClock::VirtualClock(double frameStep) : step_(frameStep), utcBase_(systemUtcNow()) {}

UtcTime VirtualClock::utcNow() const {
  auto advanced = std::chrono::duration<double>(gameTime_ - utcBaseGameTime_);
  return utcBase_ + std::chrono::duration_cast<std::chrono::milliseconds>(advanced);
}

void VirtualClock::beginFrame() {
  delta_ = step_ + waited_;
  waited_ = 0;
  gameTime_ += delta_;
  ++frames_;
}

void VirtualClock::setUtcNow(UtcTime now) {
  utcBase_ = now;
  utcBaseGameTime_ = gameTime_;
}

}  // namespace tivrel
