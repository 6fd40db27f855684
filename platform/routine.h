#pragma once
// Stepped routines: C++20 coroutines that the engine resumes once a frame or after a wait.
// A routine is owned by the component that started it and ends when that component is
// destroyed or disabled, or its object is deactivated.
//
//   Routine blink(Image* img) {
//     while (true) { img->setEnabled(!img->enabled()); co_await waitSeconds(0.5); }
//   }
//   startRoutine(blink(image));
//
// Public contract (the engine implements the rest of this header):
//   class Routine                      - coroutine return type; created suspended, move-only,
//                                        runs when Component::startRoutine takes it.
//   bool Routine::finished() const
//   nextFrame()                        - resume on the next frame's routine step
//   endOfFrame()                       - resume at the end of this frame (after render)
//   waitSeconds(double s)              - resume after s seconds of game time (0: next frame)
//   waitUntil(std::function<bool()>)   - resume on the first frame where it is true
//   co_await Task<T>                   - wait (checked once a frame) until done; yields Result<T>
//   co_await Routine                   - run the nested routine to its end first
#include "platform/engine/stepped_routine.h"
#include "platform/task.h"
