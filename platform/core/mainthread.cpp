// The main-thread queue: any thread posts, the main thread drains at the start of a frame; a
// post into an empty queue wakes the frame loop, so posted work does not wait out an idle wait.
#include <deque>
#include <mutex>
#include <thread>

#include "platform/log.h"
#include "platform/task.h"

namespace tivrel::mainthread {

namespace {
// Rounds of draining in one call: work posted by drained work runs in the same drain,
// but a function that always posts again cannot hold the frame forever.
constexpr int kMaxRounds = 8;

struct Queue {
  std::mutex mutex;
  std::deque<std::function<void()>> items;
  std::function<void()> wake;
  std::thread::id mainId = std::this_thread::get_id();
};

Queue& queue() {
  static Queue q;
  return q;
}
}  // namespace

void post(std::function<void()> fn) {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  q.items.push_back(std::move(fn));
  if (q.items.size() == 1 && q.wake) q.wake();
}

bool pending() {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  return !q.items.empty();
}

void setWakeUp(std::function<void()> wake) {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  q.wake = std::move(wake);
}

size_t drain() {
  Queue& q = queue();
  size_t ran = 0;
  std::deque<std::function<void()>> batch;
  for (int round = 0; round < kMaxRounds; ++round) {
    {
      std::lock_guard lock(q.mutex);
      if (q.items.empty()) break;
      batch.swap(q.items);
    }
    for (auto& fn : batch) {
      try {
        fn();
      } catch (const std::exception& e) {
        log::error(std::string("Main-thread task failed: ") + e.what());
      }
      ++ran;
    }
    batch.clear();
  }
  return ran;
}

void adoptCurrentThread() {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  q.mainId = std::this_thread::get_id();
}

bool isMainThread() {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  return q.mainId == std::this_thread::get_id();
}

}  // namespace tivrel::mainthread
