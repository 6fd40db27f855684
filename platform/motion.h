#pragma once
// Motion: short animations in game time on the engine's routines. An animation waits a frame at
// a time while it runs, so the frame loop draws frames for it and waits again once it ends; the
// headless driver, whose clock moves only with its frames, sees the same pictures every run.
//
//   startRoutine(motion::tween(0.2, [box = Ref<Object>(o)](float t) {
//     if (box) box->rect().setShownScale({1, 1 - t});
//   }));
#include <functional>

#include "platform/engine/stepped_routine.h"

namespace tivrel::motion {

/// Calls `apply` with t from 0 to 1 over `seconds` of game time, once a frame, and last with
/// t = 1. A tween ended early (its owner hidden or destroyed) still applies t = 1, so the
/// picture never stays halfway. `apply` must check its objects itself (hold them by Ref).
Routine tween(double seconds, std::function<void(float t)> apply);

/// Counts as a running animation while it lives (a sequence of tweens, a delay before one).
class Running {
 public:
  Running();
  ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
};

/// How many animations run now; the driver waits for none before it looks.
int running();

/// 0 at both ends and 1 in the middle: a move out and back (a pop, a hop).
float outAndBack(float t);
/// Fast at first, slowing to its end.
float easeOut(float t);

/// Whether the desktop asks programs to leave animations out (false until the program says).
bool desktopPrefersReduced();
/// Set by the program from the desktop's own setting.
void setDesktopPrefersReduced(bool reduced);

}  // namespace tivrel::motion
