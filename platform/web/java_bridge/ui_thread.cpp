// The phone's UI thread in the browser: the page has one thread, so posted functions run from
// the main-thread queue, one after another, after the code that posted them.
#include "platform/desktop/java_bridge/ui_thread.h"

#include <exception>

#include "platform/java_bridge.h"
#include "platform/log.h"
#include "platform/task.h"

namespace tivrel::java::desktop {
namespace {
bool closed = false;
}  // namespace

void postToUiThread(std::function<void()> fn) {
  if (closed) return;
  mainthread::post([fn = std::move(fn)] {
    if (closed) return;
    try {
      fn();
    } catch (const std::exception& e) {
      log::error(std::string("[UiThread] a posted function failed: ") + e.what());
    }
  });
}

void closeUiThread() { closed = true; }

// Nothing runs beside the caller.
bool waitUiThreadIdle(std::chrono::milliseconds) { return true; }

}  // namespace tivrel::java::desktop

namespace tivrel::java {
bool isUiThread() { return true; }
}  // namespace tivrel::java
