#include "platform/desktop/java_bridge/ui_thread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "platform/java_bridge.h"
#include "platform/log.h"

namespace tivrel::java::desktop {

namespace {
// Lives for the whole program: the thread is detached, so that a dialog still open when the
// program ends does not hold up its exit.
struct UiThread {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> queue;
  std::thread::id id;

  UiThread() {
    std::thread worker([this] { run(); });
    id = worker.get_id();
    worker.detach();
  }

  void run() {
    for (;;) {
      std::function<void()> fn;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return !queue.empty(); });
        fn = std::move(queue.front());
        queue.pop_front();
      }
      try {
        fn();
      } catch (const std::exception& e) {
        log::error(std::string("[UiThread] A runnable failed: ") + e.what());
      } catch (...) {
        log::error("[UiThread] A runnable failed");
      }
    }
  }
};

UiThread& uiThread() {
  static UiThread* thread = new UiThread();
  return *thread;
}
}  // namespace

void postToUiThread(std::function<void()> fn) {
  UiThread& t = uiThread();
  {
    std::lock_guard lock(t.mutex);
    t.queue.push_back(std::move(fn));
  }
  t.wake.notify_one();
}

}  // namespace tivrel::java::desktop

namespace tivrel::java {
bool isUiThread() { return std::this_thread::get_id() == desktop::uiThread().id; }
}  // namespace tivrel::java
