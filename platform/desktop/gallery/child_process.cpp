/*
 * Finds helper programs on PATH and runs them as child processes. runProgram makes a pipe when
 * output is to be collected, spawns the child with its redirections, reads the pipe to its end and
 * then reaps the child. The calling thread is blocked until all of that is done.
 */
#include "platform/desktop/gallery/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/log.h"

extern char** environ;

namespace tivrel::desktop {

namespace {
bool isExecutableFile(const std::string& path) {
  struct stat info {};
  // access alone would also accept a folder, whose execute bit means search, hence the test for a
  // regular file.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// The spawn's file actions: standard input from /dev/null, standard output into the pipe
// when one is given.
struct Redirections {
  posix_spawn_file_actions_t actions;
  explicit Redirections(int outWrite) {
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // dup2 leaves the child's descriptor 1 without the close-on-exec flag, so it survives the exec
    // while the pipe's original ends, opened with O_CLOEXEC, are closed.
    if (outWrite >= 0) posix_spawn_file_actions_adddup2(&actions, outWrite, STDOUT_FILENO);
  }
  ~Redirections() { posix_spawn_file_actions_destroy(&actions); }
};

// Reads until end of file and retries after EINTR; another read error also ends the loop and
// returns the text gathered so far.
std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return text;
    }
  }
}

int waitForExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

std::optional<std::string> findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path || name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  std::istringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty PATH entry is skipped, not taken as the current folder.
    if (folder.empty()) continue;
    std::string candidate = folder + "/" + name;
    if (isExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<ProgramOutcome> runProgram(const std::vector<std::string>& argv, Output output) {
  if (argv.empty()) return std::nullopt;
  int out[2] = {-1, -1};
  if (output == Output::Collect && ::pipe2(out, O_CLOEXEC) != 0) {
    log::error(std::string("Could not make a pipe for ") + argv[0] + ": " + std::strerror(errno));
    return std::nullopt;
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int failed;
  {
    Redirections redirections(out[1]);
    failed =
        ::posix_spawn(&pid, argv[0].c_str(), &redirections.actions, nullptr, args.data(), environ);
  }
  // The parent's copy of the write end must be closed before reading: while it is open, readAll
  // would never see end of file.
  if (out[1] >= 0) ::close(out[1]);
  if (failed != 0) {
    if (out[0] >= 0) ::close(out[0]);
    log::error("Could not start " + argv[0] + ": " + std::strerror(failed));
    return std::nullopt;
  }
  ProgramOutcome outcome;
  if (out[0] >= 0) {
    // Reading comes before waiting, because a child that fills the pipe blocks until it is read,
    // and waiting first would then hang both sides.
    outcome.output = readAll(out[0]);
    ::close(out[0]);
  }
  outcome.exitCode = waitForExit(pid);
  return outcome;
}

}  // namespace tivrel::desktop
