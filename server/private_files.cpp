#include "server/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/log.h"

namespace tivrel::server {

namespace {
[[noreturn]] void fail(const std::string& what, const std::string& path) {
  throw std::runtime_error("cannot " + what + " " + path + ": " + std::strerror(errno));
}

// Makes the folder and whichever of its parents are missing, mode 0700.
void makeMissingFolders(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) return;
  const auto parent = std::filesystem::path(folder).parent_path();
  if (!parent.empty() && parent != folder) makeMissingFolders(parent.string());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) fail("make the folder", folder);
}

}  // namespace

void makePrivateFolder(const std::string& folder) {
  if (folder.empty()) return;
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return makeMissingFolders(folder);
  if (!S_ISDIR(info.st_mode)) throw std::runtime_error(folder + " is not a folder");
  if ((info.st_mode & 077) != 0)
    log::warning("[Server] others may enter " + folder + "; make it mode 0700");
}

void makePrivateFile(const std::string& path) {
  // A file that exists is never opened here: closing any descriptor of a SQLite file drops
  // every lock this process holds on it, and another process could then take the database for
  // unused and remove the write-ahead log the server is still writing.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) fail("read", path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return;
    }
    if (errno != EEXIST || ::stat(path.c_str(), &info) != 0) fail("create", path);
  }
  if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), info.st_mode & 0700) != 0)
    fail("make private", path);
}

}  // namespace tivrel::server
