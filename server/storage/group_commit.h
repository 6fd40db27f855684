#pragma once
// Group commit: writes from many threads queue up, and one writer thread applies everything
// queued as one batch (one transaction, each write in its own savepoint so that a failed one
// does not undo the others), acknowledging them only once the batch is durable. One sync to
// disk then covers a whole batch, which is how durable writes outpace the disk's sync rate
// and how many writers of one document avoid queueing on its row lock.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tivrel::server {

class GroupCommit {
 public:
  /// One write, run by the writer thread inside the open batch.
  using Write = std::function<void()>;
  /// Applies the writes in one transaction; sets failures[i] for each write that failed
  /// (every one of them when the transaction itself failed).
  using Batch = std::function<void(const std::vector<Write*>& writes,
                                   std::vector<std::exception_ptr>& failures)>;

  explicit GroupCommit(Batch batch);
  ~GroupCommit();
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;
  /// Queues the write and returns once its batch is durable; rethrows its failure.
  void run(Write write);

 private:
  struct Pending;
  void loop();

  Batch batch_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Pending>> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tivrel::server
