/*
 * Holds the folder through flock on an open descriptor, which the DataFolderLock object owns:
 * closing the descriptor gives the lock up. Taking it means creating the folder, opening the file,
 * trying the lock without waiting and, only once it is held, writing the process id.
 */
#include "app/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tivrel::app {
namespace {

// The holder writes its process id into the file, so a refused start can say who holds it.
std::string holderOf(int fd) {
  // Text such as "4242\n" becomes " (process 4242)"; an empty or non-numeric file gives "", so the
  // refusal simply omits the holder.
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  std::string pid(text, n > 0 ? static_cast<size_t>(n) : 0);
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return "";
  return " (process " + pid + ")";
}

// Truncating first matters: writing "123\n" over "45678\n" would otherwise leave "123\n8\n". A
// failed write costs only the process id in messages, not the lock.
void writeHolder(int fd) {
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
}

}  // namespace

std::optional<DataFolderLock> DataFolderLock::take(const std::string& folder, std::string& why) {
  std::error_code ec;
  // The error code is not examined here; if the folder could not be made, the open below fails and
  // reports it.
  std::filesystem::create_directories(folder, ec);
  const std::string path = (std::filesystem::path(folder) / kFileName).string();
  // Close-on-exec: a program the game starts (a dialog) must not keep the lock alive.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, because the calls that build the message may change errno.
    const int error = errno;
    why = error == EWOULDBLOCK
              ? "another tivrel is already running on the data folder " + folder + holderOf(fd)
              : "cannot lock " + path + ": " + std::strerror(error);
    ::close(fd);
    return std::nullopt;
  }
  writeHolder(fd);
  return DataFolderLock(fd);
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
  if (this != &other) {
    // The lock held so far is released before the other one is adopted; the self-assignment check
    // keeps an object from closing its own descriptor.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace tivrel::app
