#include "server/words/hspell_checker.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/log.h"
#include "server/words/hebrew_word.h"

extern char** environ;

namespace tivrel::server {
namespace {

// How long one answer may take before the program is taken for stuck and restarted.
constexpr int kAnswerTimeoutMs = 10000;

// Writes all bytes to a pipe. SIGPIPE is held back on this thread so that a program that has
// died answers as a failed write instead of ending the whole process.
bool writeAll(int fd, const std::string& bytes) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  std::size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (!ok) {
    const timespec zero{0, 0};
    sigtimedwait(&pipeSignal, nullptr, &zero);  // drop the SIGPIPE this write raised
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return ok;
}

}  // namespace

// The running program: its id and our ends of its standard input and output.
struct HspellChecker::Process {
  pid_t pid = -1;
  int toChild = -1;
  int fromChild = -1;
  std::string buffered;  // bytes read past the last line returned

  ~Process() {
    if (toChild >= 0) ::close(toChild);  // end of input: the program exits by itself
    if (fromChild >= 0) ::close(fromChild);
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }

  // The next line of output without its newline; none on end of output, error or timeout.
  std::optional<std::string> readLine() {
    for (;;) {
      const auto newline = buffered.find('\n');
      if (newline != std::string::npos) {
        std::string line = buffered.substr(0, newline);
        buffered.erase(0, newline + 1);
        return line;
      }
      pollfd waitFor{fromChild, POLLIN, 0};
      const int ready = ::poll(&waitFor, 1, kAnswerTimeoutMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return std::nullopt;
      char chunk[512];
      const ssize_t n = ::read(fromChild, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::nullopt;
      buffered.append(chunk, static_cast<std::size_t>(n));
    }
  }
};

HspellChecker::HspellChecker(std::string command) : command_(std::move(command)) {}

HspellChecker::~HspellChecker() = default;

std::optional<bool> HspellChecker::knows(std::string_view utf8Word) {
  const auto isoWord = hebrewToIso8859_8(utf8Word);
  if (!isoWord || isoWord->empty()) return false;
  std::lock_guard lock(mutex_);
  // A program that died since the last question gets one restart for this one.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!ensureRunning()) return std::nullopt;
    if (const auto known = ask(*isoWord)) return known;
    process_.reset();
  }
  log::error("[WordCheck] the dictionary program stopped answering");
  return std::nullopt;
}

std::optional<bool> HspellChecker::ask(const std::string& isoWord) {
  if (!writeAll(process_->toChild, isoWord + "\n")) return std::nullopt;
  // One answer line per word ("*" known; "&", "#" or "?" unknown), then an empty line.
  const auto answer = process_->readLine();
  if (!answer || answer->empty()) return std::nullopt;
  const auto blank = process_->readLine();
  if (!blank || !blank->empty()) return std::nullopt;
  const char mark = (*answer)[0];
  return mark == '*' || mark == '+' || mark == '-';
}

bool HspellChecker::ensureRunning() {
  if (process_) return true;
  int input[2], output[2];
  if (::pipe2(input, O_CLOEXEC) != 0) return false;
  if (::pipe2(output, O_CLOEXEC) != 0) {
    ::close(input[0]);
    ::close(input[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The program gets no other descriptor of ours (listening sockets, database files).
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  std::vector<char*> argv = {command_.data(), const_cast<char*>("-a"), nullptr};
  auto process = std::make_unique<Process>();
  const int spawned =
      ::posix_spawnp(&process->pid, command_.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  process->toChild = input[1];
  process->fromChild = output[0];
  if (spawned != 0) {
    process->pid = -1;
    if (!reportedFailure_) {
      log::error("[WordCheck] cannot run the dictionary program \"" + command_ +
                 "\": " + std::strerror(spawned));
    }
    reportedFailure_ = true;
    return false;
  }
  // The first line is the program's banner; without it the program is not answering.
  const auto banner = process->readLine();
  if (!banner) {
    if (!reportedFailure_) {
      log::error("[WordCheck] the dictionary program \"" + command_ + "\" did not start");
    }
    reportedFailure_ = true;
    return false;
  }
  reportedFailure_ = false;
  process_ = std::move(process);
  return true;
}

}  // namespace tivrel::server
