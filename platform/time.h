#pragma once
// Time: game time and frame time for the frame loop, and UTC now. A real clock runs in the
// window; a virtual clock (advanced by frame stepping) runs in tests and the automation driver.
#include <chrono>
#include <memory>

namespace tivrel {

using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds of game time since the engine started.
  virtual double gameTime() const = 0;
  /// Seconds of game time that the current frame advanced.
  virtual double deltaTime() const = 0;
  /// Frames run so far.
  virtual long long frameCount() const = 0;
  /// UTC now.
  virtual UtcTime utcNow() const = 0;
  /// Called by the frame loop at the start of each frame.
  virtual void beginFrame() = 0;
  /// Called by the frame loop after it waited this long for the next frame on purpose
  /// (nothing was due): the next frame's game time covers the whole wait.
  virtual void waited(double seconds) { (void)seconds; }
};

/// UTC now from the running engine's clock (the system clock when no engine runs).
UtcTime utcNow();
/// UTC now from the system clock, whatever clock an engine runs on.
UtcTime systemUtcNow();

/// Wall-clock time; each frame advances game time by the real time elapsed.
std::unique_ptr<Clock> makeRealClock();

/// Virtual time: each frame advances game time (and UTC now) by a fixed step, plus what a
/// frame loop reported waiting before it.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(double frameStep = 1.0 / 60.0);
  double gameTime() const override { return gameTime_; }
  double deltaTime() const override { return delta_; }
  long long frameCount() const override { return frames_; }
  UtcTime utcNow() const override;
  void beginFrame() override;
  void waited(double seconds) override { waited_ += seconds; }
  /// Sets UTC now; it then advances with game time.
  void setUtcNow(UtcTime now);
  /// Seconds that the next frames advance.
  void setFrameStep(double seconds) { step_ = seconds; }
  double frameStep() const { return step_; }

 private:
  double step_;
  double gameTime_ = 0;
  double delta_ = 0;
  double waited_ = 0;
  long long frames_ = 0;
  UtcTime utcBase_;
  double utcBaseGameTime_ = 0;
};

}  // namespace tivrel
