/*
 * Callers of run block while one thread passes their queued writes to the batch function and hands
 * each its outcome. The mutex guards the queue, the stop flag and the outcomes, but is released
 * while a batch runs, so new writes gather for the next one. Destruction refuses new writes, lets
 * the queued ones finish and then joins the thread.
 */
#include "server/storage/group_commit.h"

#include <stdexcept>

namespace tivrel::server {

struct GroupCommit::Pending {
  Write write;
  std::exception_ptr failure;
  bool done = false;
  std::condition_variable finished;
};

GroupCommit::GroupCommit(Batch batch) : batch_(std::move(batch)) {
  // Started in the body, when the members that loop uses have been constructed.
  thread_ = std::thread([this] { loop(); });
}

GroupCommit::~GroupCommit() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void GroupCommit::run(Write write) {
  auto pending = std::make_shared<Pending>();
  pending->write = std::move(write);
  std::unique_lock lock(mutex_);
  if (stopping_) throw std::runtime_error("storage is closing");
  queue_.push_back(pending);
  wake_.notify_all();
  // The caller stays here until its write is over, so the write may refer to the caller's locals.
  pending->finished.wait(lock, [&] { return pending->done; });
  if (pending->failure) std::rethrow_exception(pending->failure);
}

void GroupCommit::loop() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping with nothing left to write
    std::deque<std::shared_ptr<Pending>> batch;
    batch.swap(queue_);
    lock.unlock();
    std::vector<Write*> writes;
    for (auto& pending : batch) writes.push_back(&pending->write);
    std::vector<std::exception_ptr> failures(writes.size());
    try {
      batch_(writes, failures);
    } catch (...) {
      // A throw from the batch function overrides single results: writes that had succeeded fail
      // too.
      for (auto& failure : failures) failure = std::current_exception();
    }
    lock.lock();
    for (std::size_t i = 0; i < batch.size(); ++i) {
      batch[i]->failure = failures[i];
      batch[i]->done = true;
      batch[i]->finished.notify_all();
    }
  }
}

}  // namespace tivrel::server
