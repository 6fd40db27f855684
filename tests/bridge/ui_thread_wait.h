#pragma once
// Waiting, from a test, until the UI thread has run what was posted to it and what those
// functions posted in turn, and for the answers of dialogs, which reach the UI thread through
// the main-thread queue (the test's own thread stands in for the frame loop's).
#include <future>

#include "platform/java_bridge.h"
#include "platform/task.h"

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

/// Waits until the UI thread and the main-thread queue have both run out of work: a dialog
/// shown has been answered and the chosen button's listener has run.
inline void waitForDialogAnswers() {
  do {
    waitForUiThread();
  } while (mainthread::drain() > 0);
}

}  // namespace tivrel::testing
