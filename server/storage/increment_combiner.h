#pragma once
// Combines increments of one document that wait for the same write: the first caller leads,
// and when its write runs it gathers every increment of that document queued so far, sums
// them per path and applies the sum as one statement. All of them learn the one outcome.
// Many players counting on one statistics document then cost one row update per batch.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "server/storage/storage.h"

namespace tivrel::server {

class IncrementCombiner {
 public:
  /// Gathers the group's summed increments (the same answer if called again).
  using Gather = std::function<const std::vector<FieldIncrement>&()>;
  /// Applies the gathered sum durably; true when the document exists.
  using Apply = std::function<bool(const Gather& gather)>;

  /// Adds the deltas to the document's next group; the leader runs apply for the group.
  bool increment(const std::string& collection, const std::string& id,
                 const std::vector<FieldIncrement>& deltas, const Apply& apply);

 private:
  struct Waiter;
  using Group = std::vector<std::shared_ptr<Waiter>>;
  using Key = std::pair<std::string, std::string>;

  Group take(const Key& key);

  std::mutex mutex_;
  std::condition_variable finished_;
  std::map<Key, Group> groups_;
};

}  // namespace tivrel::server
