#pragma once
// Waits for a task the way the frame loop would: draining the main-thread queue until the
// task is done.
#include <chrono>
#include <thread>

#include "platform/task.h"

namespace tivrel::testing {

/// Drains the main-thread queue until the task completes; returns its result.
template <class T>
Result<T> awaitTask(const Task<T>& task) {
  while (!task.done()) {
    if (mainthread::drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  mainthread::drain();
  return task.result();
}

/// Drains the main-thread queue until the condition holds.
template <class Condition>
void drainUntil(Condition condition) {
  while (!condition()) {
    if (mainthread::drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace tivrel::testing
