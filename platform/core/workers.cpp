// A small fixed pool of worker threads for blocking work, started on first use and joined
// at program exit (work still queued then is dropped; running work finishes).
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/task.h"

namespace tivrel::workers {

namespace {
constexpr unsigned kThreads = 4;

class Pool {
 public:
  Pool() {
    for (unsigned i = 0; i < kThreads; ++i) threads_.emplace_back([this] { run(); });
  }
  ~Pool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  void submit(std::function<void()> fn) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(fn));
    }
    wake_.notify_one();
  }
  bool waitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return jobs_.empty() && running_ == 0; });
  }

 private:
  void run() {
    while (true) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
        ++running_;
      }
      try {
        job();
      } catch (const std::exception& e) {
        log::error(std::string("Worker task failed: ") + e.what());
      }
      job = nullptr;  // what the job holds goes before it counts as done
      {
        std::lock_guard lock(mutex_);
        --running_;
      }
      idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  unsigned running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

Pool& pool() {
  static Pool p;
  return p;
}
}  // namespace

void submit(std::function<void()> fn) { pool().submit(std::move(fn)); }

bool waitIdle(std::chrono::milliseconds limit) { return pool().waitIdle(limit); }

}  // namespace tivrel::workers
