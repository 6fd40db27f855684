#include "platform/motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/engine_core.h"

namespace tivrel::motion {
namespace {
int gRunning = 0;
bool gDesktopReduced = false;

/// Holds the tween's step and applies t = 1 when the tween's frame goes before it got there.
/// It owns the step: a coroutine's parameters may be gone before its locals.
struct Finisher {
  std::function<void(float)> apply;
  bool done = false;
  ~Finisher() {
    if (!done && apply) apply(1);
  }
};
}  // namespace

Running::Running() { ++gRunning; }
Running::~Running() { --gRunning; }

int running() { return gRunning; }

Routine tween(double seconds, std::function<void(float t)> apply) {
  Running counted;
  Finisher step{std::move(apply)};
  const double start = Engine::current().clock().gameTime();
  if (seconds > 0) {
    if (step.apply) step.apply(0);
    while (true) {
      co_await nextFrame();
      const double t = (Engine::current().clock().gameTime() - start) / seconds;
      if (t >= 1) break;
      if (step.apply) step.apply(static_cast<float>(t));
    }
  }
  step.done = true;
  if (step.apply) step.apply(1);
}

float outAndBack(float t) {
  return std::sin(std::clamp(t, 0.0f, 1.0f) * std::numbers::pi_v<float>);
}

float easeOut(float t) {
  const float u = 1 - std::clamp(t, 0.0f, 1.0f);
  return 1 - u * u * u;
}

bool desktopPrefersReduced() { return gDesktopReduced; }

void setDesktopPrefersReduced(bool reduced) { gDesktopReduced = reduced; }

}  // namespace tivrel::motion
