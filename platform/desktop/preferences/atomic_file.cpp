/*
 * Replaces a file by writing a sibling temporary, flushing it and renaming it over the target, so
 * a crash leaves the old content or the new, not a mixture. Temporaries share a name prefix, by
 * which leftovers of interrupted runs are found and removed. Failures come back as return values.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/desktop/datafolder/kept_aside.h"
#include "platform/log.h"

namespace tivrel::files {
namespace {

namespace fs = std::filesystem;

void logFailure(std::string_view what, const std::string& path) {
  log::error("[Files] " + std::string(what) + " " + path + ": " + std::strerror(errno));
}

bool writeAll(int fd, std::string_view content) {
  while (!content.empty()) {
    // write may accept only part of the content: if 4096 of 10000 bytes go out, the view shrinks
    // to the remaining 5904 and the loop goes on. EINTR means a signal came first, so the same
    // bytes are tried again.
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Makes the rename itself durable by flushing the folder's entry list.
void syncFolder(const fs::path& folder) {
  // A bare file name has an empty parent path, which stands for the current folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string temporaryPrefix(const std::string& path) { return path + ".tmp-"; }

bool writeFileAtomically(const std::string& path, std::string_view content) {
  // The temporary sits beside the target because rename cannot cross file systems. For "a/p.json"
  // in process 4711 it is "a/p.json.tmp-4711".
  std::string temp = temporaryPrefix(path) + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    logFailure("cannot create", temp);
    return false;
  }
  // The data must reach the disk before the rename, or a power loss could leave the final name on
  // an incomplete file.
  bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
  if (!ok) logFailure("cannot write", temp);
  // The descriptor is closed even after a failed write, but only the first failure is logged.
  if (::close(fd) != 0 && ok) {
    logFailure("cannot close", temp);
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    logFailure("cannot replace", path);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  syncFolder(fs::path(path).parent_path());
  return true;
}

std::optional<std::string> moveFileAside(const std::string& path, std::string_view label) {
  const std::string aside = desktop::keptAsideName(path, label);
  if (::rename(path.c_str(), aside.c_str()) != 0) return std::nullopt;
  syncFolder(fs::path(path).parent_path());
  return aside;
}

bool removeFile(const std::string& path) {
  std::error_code ec;
  // A file that is already absent sets no error, so it counts as removed.
  fs::remove(path, ec);
  return !ec;
}

void removeStaleTemporaries(const std::string& path) {
  fs::path target(path);
  fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::string prefix = temporaryPrefix(target.filename().string());
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    // rfind from position 0 matches only at the start of the name, a prefix test.
    if (entry.path().filename().string().rfind(prefix, 0) == 0) fs::remove(entry.path(), ec);
  }
}

}  // namespace tivrel::files
