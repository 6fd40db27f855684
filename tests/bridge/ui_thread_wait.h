#pragma once
// Waiting, from a test, until the UI thread has run what was posted to it and what those
// functions posted in turn.
#include <future>

#include "platform/java_bridge.h"

namespace tivrel::testing {

/// Runs fn on the UI thread through the current activity and waits for it; what fn throws
/// is thrown here.
inline void runOnUiThreadAndWait(std::function<void()> fn) {
  std::promise<void> ran;
  java::currentActivity().call("runOnUiThread", {java::runnable([&] {
                                 try {
                                   fn();
                                   ran.set_value();
                                 } catch (...) {
                                   ran.set_exception(std::current_exception());
                                 }
                               })});
  ran.get_future().get();
}

/// Waits until everything queued on the UI thread so far, and what it queues, has run.
inline void waitForUiThread() {
  runOnUiThreadAndWait([] {});
  runOnUiThreadAndWait([] {});
}

}  // namespace tivrel::testing
