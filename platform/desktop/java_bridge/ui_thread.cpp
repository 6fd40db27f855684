/*
 * Runs posted functions in order on one detached thread. A mutex guards the queue and the running
 * and closed flags; wake tells the worker of new work, and idle tells waiters that a function has
 * finished. At exit, closeUiThread must come before waitUiThreadIdle, or a queued function could
 * still start after the wait.
 */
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
// Lives for the whole program: the thread is detached, so that nothing it runs can hold up
// the program's exit; the program closes what it shows first (closeUiThread).
struct UiThread {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<std::function<void()>> queue;
  bool running = false;
  bool closed = false;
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
        // Cleared under the lock after each function, so waiters see it change.
        running = false;
        idle.notify_all();
        wake.wait(lock, [this] { return !queue.empty() && !closed; });
        fn = std::move(queue.front());
        queue.pop_front();
        running = true;
      }
      // Runs without the lock, so a function may itself post more work.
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
  // Deliberately not deleted, because the detached worker may still use it during exit.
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

void closeUiThread() {
  UiThread& t = uiThread();
  std::lock_guard lock(t.mutex);
  t.closed = true;
  t.queue.clear();
}

bool waitUiThreadIdle(std::chrono::milliseconds limit) {
  UiThread& t = uiThread();
  std::unique_lock lock(t.mutex);
  // Looks only at the function in progress, not at the queue.
  return t.idle.wait_for(lock, limit, [&t] { return !t.running; });
}

}  // namespace tivrel::java::desktop

namespace tivrel::java {
bool isUiThread() { return std::this_thread::get_id() == desktop::uiThread().id; }
}  // namespace tivrel::java
