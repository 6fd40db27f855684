/*
 * Starts a program with posix_spawn, talks to it line by line over pipes when it is driven, and
 * ends and reaps it. ask() writes a command and readLine() collects the answer, keeping bytes
 * beyond the line in pending_ for the next call. The process state (reaped_ and status_) changes
 * under the reaping_ mutex, so signalKill() can be called from another thread meanwhile. The pipes
 * have no lock, so ask() and finish() belong to one thread.
 */
#include "bench/faults/child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <thread>

extern char** environ;

namespace tivrel::faults {
namespace {

// The inherited environment with `changes` ("NAME=value") laid over it.
std::vector<std::string> environment(const std::vector<std::string>& changes) {
  // Keyed by the name before the equals sign, so a change replaces the inherited entry instead of
  // standing beside it: "A=2" over "A=1" leaves one A. Among the changes, the last one for a name
  // wins.
  std::map<std::string, std::string> entries;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    entries[entry.substr(0, entry.find('='))] = entry;
  }
  for (const auto& entry : changes) entries[entry.substr(0, entry.find('='))] = entry;
  std::vector<std::string> out;
  for (auto& [name, entry] : entries) out.push_back(std::move(entry));
  return out;
}

// Builds the null-terminated array that posix_spawn expects. The pointers lead into `texts`, so
// those strings must stay alive and unchanged until the spawn call returns.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

Child::Child(const std::string& path, const std::vector<std::string>& args, bool driven,
             const std::string& logFile, const std::vector<std::string>& env) {
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  // Close-on-exec keeps these ends out of other programs started meanwhile, which would otherwise
  // hold the pipe open after this child has ended. The copies that dup2 makes at 0 and 1 do not
  // carry the flag, so the child keeps them.
  if (driven && (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (driven) {
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
  }
  posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envp = environment(env);
  auto argvPointers = pointers(argv);
  auto envPointers = pointers(envp);
  if (::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argvPointers.data(),
                    envPointers.data()) != 0)
    pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up the child's ends. If it kept its own copy of the write end, reading would
  // not reach the end of the stream when the child dies.
  if (driven) {
    ::close(in[0]);
    ::close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
  }
}

Child::~Child() {
  if (pid_ > 0) kill();
  if (toChild_ >= 0) ::close(toChild_);
  if (fromChild_ >= 0) ::close(fromChild_);
}

std::string Child::readLine(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // Text already buffered is looked at first, so a complete line is returned even when the
    // deadline has passed or the pipe is closed.
    if (const auto newline = pending_.find('\n'); newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (fromChild_ < 0 || left.count() <= 0) return "<eof>";
    pollfd ready{fromChild_, POLLIN, 0};
    // A timeout or an interrupted wait goes round again, where the time left is worked out anew
    // and ends the loop once it falls below a millisecond.
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(fromChild_, buffer, sizeof buffer);
    if (n <= 0) {
      ::close(fromChild_);
      fromChild_ = -1;
      return "<eof>";
    }
    pending_.append(buffer, static_cast<size_t>(n));
  }
}

std::string Child::ask(const std::string& command, std::chrono::milliseconds limit) {
  if (toChild_ < 0) return "<eof>";
  const std::string line = command + "\n";
  // A child that died makes the write fail with EPIPE (SIGPIPE is ignored by the run).
  if (::write(toChild_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    return "<eof>";
  return readLine(std::chrono::steady_clock::now() + limit);
}

// Asks without blocking and remembers the result, because a process can be reaped only once. A
// child that was not started counts as ended.
bool Child::ended() {
  std::lock_guard lock(reaping_);
  if (reaped_) return true;
  if (pid_ <= 0) return true;
  if (::waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return reaped_;
}

void Child::kill() {
  std::lock_guard lock(reaping_);
  if (pid_ <= 0 || reaped_) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status_, 0);
  reaped_ = true;
  // Marks a child killed from here; finish() tests for this value before it decodes a wait status.
  status_ = -1;
}

void Child::signalKill() const {
  std::lock_guard lock(reaping_);
  if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
}

bool Child::finish(std::chrono::milliseconds limit) {
  if (toChild_ >= 0) {
    ::close(toChild_);
    toChild_ = -1;
  }
  // The closed input tells the child that no more commands will come; from then on it has `limit`
  // to leave by itself, looked at every 20 ms.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ended() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!ended()) {
    kill();
    return false;
  }
  return status_ >= 0 && WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
}

}  // namespace tivrel::faults
