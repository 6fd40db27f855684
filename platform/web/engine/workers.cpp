// Work for the workers in the browser, which has no worker threads here: each job runs on the
// main thread from its queue, after the code that submitted it has returned, so a submitter
// sees the same order of events as with threads. Blocking work does not belong here on the web
// (HTTP goes through the browser's fetch).
#include <exception>

#include "platform/log.h"
#include "platform/task.h"

namespace tivrel::workers {

void submit(std::function<void()> fn) {
  mainthread::post([fn = std::move(fn)]() mutable {
    try {
      fn();
    } catch (const std::exception& e) {
      log::error(std::string("Worker task failed: ") + e.what());
    }
  });
}

// Jobs wait in the main-thread queue, which the caller drains.
bool waitIdle(std::chrono::milliseconds) { return true; }

}  // namespace tivrel::workers
