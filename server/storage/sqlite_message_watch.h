#pragma once
// Watches for messages appended to a SQLite message log. Appends through the same storage
// wake the watchers at once (the one instance that serves a SQLite file); appends by another
// process (the admin command) are seen by a check of the log's last id every half second.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "server/storage/storage.h"

namespace tivrel::server {

class SqliteMessageWatch;

/// The watches of one storage, told of each append.
class SqliteMessageWatches {
 public:
  /// Wakes every watch: a message was appended.
  void appended();

 private:
  friend class SqliteMessageWatch;
  std::mutex mutex_;
  std::set<SqliteMessageWatch*> watches_;
};

class SqliteMessageWatch final : public MessageWatch {
 public:
  /// lastId reads the log's highest id; wake is called on this watch's own thread.
  SqliteMessageWatch(SqliteMessageWatches& watches, std::function<std::int64_t()> lastId,
                     std::function<void()> wake);
  ~SqliteMessageWatch() override;
  SqliteMessageWatch(const SqliteMessageWatch&) = delete;
  SqliteMessageWatch& operator=(const SqliteMessageWatch&) = delete;
  void appended();

 private:
  void loop();

  SqliteMessageWatches& watches_;
  std::function<std::int64_t()> lastId_;
  std::function<void()> wake_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool appended_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tivrel::server
