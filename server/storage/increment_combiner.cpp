/*
 * Merges concurrent increments of one document into a single apply call. The caller that finds the
 * document's group empty leads and runs apply outside the mutex; later callers join the group and
 * sleep until the leader copies the outcome into their records. A group accepts callers until take
 * removes it.
 */
#include "server/storage/increment_combiner.h"

namespace tivrel::server {

struct IncrementCombiner::Waiter {
  std::vector<FieldIncrement> deltas;
  bool done = false;
  bool found = false;
  std::exception_ptr failure;
};

// Erasing the entry closes the group, so the next caller for this key starts a new one and leads
// it.
IncrementCombiner::Group IncrementCombiner::take(const Key& key) {
  std::lock_guard lock(mutex_);
  Group group;
  const auto found = groups_.find(key);
  if (found != groups_.end()) {
    group.swap(found->second);
    groups_.erase(found);
  }
  return group;
}

bool IncrementCombiner::increment(const std::string& collection, const std::string& id,
                                  const std::vector<FieldIncrement>& deltas, const Apply& apply) {
  const Key key{collection, id};
  auto mine = std::make_shared<Waiter>();
  mine->deltas = deltas;
  {
    std::unique_lock lock(mutex_);
    auto& group = groups_[key];
    group.push_back(mine);
    if (group.size() > 1) {
      finished_.wait(lock, [&] { return mine->done; });
      if (mine->failure) std::rethrow_exception(mine->failure);
      return mine->found;
    }
  }
  // This caller leads: the group is gathered when the write runs, not before.
  Group taken;
  std::vector<FieldIncrement> sum;
  const Gather gather = [&]() -> const std::vector<FieldIncrement>& {
    // A repeated call, as when a write is run again, must return the first sum: callers who
    // arrived since belong to another leader.
    if (taken.empty()) {
      taken = take(key);
      std::map<std::string, std::int64_t> byPath;
      for (const auto& waiter : taken)
        for (const auto& [path, delta] : waiter->deltas) byPath[path] += delta;
      // Deltas of 2 and 3 on one path have become a single entry of 5.
      sum.assign(byPath.begin(), byPath.end());
    }
    return sum;
  };
  bool found = false;
  std::exception_ptr failure;
  try {
    found = apply(gather);
  } catch (...) {
    failure = std::current_exception();
  }
  // Left in the map, the group would keep its waiters asleep and later callers would join it with
  // nobody leading.
  if (taken.empty()) taken = take(key);  // the write never ran: its group fails with it
  {
    std::lock_guard lock(mutex_);
    for (const auto& waiter : taken) {
      waiter->found = found;
      waiter->failure = failure;
      waiter->done = true;
    }
  }
  // All documents share this condition variable, so every waiter wakes and checks its own done
  // flag.
  finished_.notify_all();
  if (failure) std::rethrow_exception(failure);
  return found;
}

}  // namespace tivrel::server
