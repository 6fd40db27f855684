#pragma once
// One running game per data folder: an exclusive lock on a file in the folder, held for the
// whole run. Two games on one folder would overwrite each other's preferences, session and
// games. The kernel releases the lock when the process ends, however it ends (a kill -9
// included), so no stale lock is ever left behind.
#include <optional>
#include <string>

namespace tivrel::app {

class DataFolderLock {
 public:
  /// The lock file's name inside the data folder.
  static constexpr const char* kFileName = "tivrel.lock";

  /// Takes the lock of `folder` (created when missing); none, with the reason in `why`, when
  /// another process holds it or the lock file cannot be opened.
  static std::optional<DataFolderLock> take(const std::string& folder, std::string& why);

  DataFolderLock(DataFolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DataFolderLock& operator=(DataFolderLock&& other) noexcept;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  /// Releases the lock.
  ~DataFolderLock();

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace tivrel::app
