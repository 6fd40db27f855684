#pragma once
// Runs the real program as a child process with pipes to its standard input and outputs.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tivrel::testing {

class Program {
 public:
  /// Starts the program with args; env entries ("NAME=value", or "NAME" to remove) change the
  /// inherited environment.
  Program(const std::string& path, const std::vector<std::string>& args,
          const std::vector<std::string>& env = {}) {
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
      for (const auto& e : env) {
        size_t eq = e.find('=');
        if (eq == std::string::npos)
          ::unsetenv(e.c_str());
        else
          ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
      std::vector<char*> argv{const_cast<char*>(path.c_str())};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(path.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    toChild_ = ::fdopen(in[1], "w");
    fromChild_ = ::fdopen(out[0], "r");
    errFd_ = err[0];
  }
  ~Program() {
    closeInput();
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fromChild_) std::fclose(fromChild_);
    if (errFd_ >= 0) ::close(errFd_);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  /// The child's process id.
  pid_t pid() const { return pid_; }
  /// True when the child started.
  bool started() const { return pid_ > 0 && toChild_ && fromChild_; }
  /// Sends one line to the program's standard input.
  void send(const std::string& line) {
    std::fputs((line + "\n").c_str(), toChild_);
    std::fflush(toChild_);
  }
  /// Ends the program's standard input.
  void closeInput() {
    if (toChild_) std::fclose(toChild_);
    toChild_ = nullptr;
  }
  /// The next line of standard output, without its newline; "<eof>" at the end.
  std::string readLine() {
    std::string line;
    for (int c; (c = std::fgetc(fromChild_)) != EOF;) {
      if (c == '\n') return line;
      line += static_cast<char>(c);
    }
    return line.empty() ? "<eof>" : line;
  }
  /// Everything left on standard output.
  std::string readRest() {
    std::string text;
    for (int c; (c = std::fgetc(fromChild_)) != EOF;) text += static_cast<char>(c);
    return text;
  }
  /// The next line of standard error, without its newline; "<eof>" at the end.
  std::string readErrorLine() {
    std::string line;
    char c;
    while (::read(errFd_, &c, 1) == 1) {
      if (c == '\n') return line;
      line += c;
    }
    return line.empty() ? "<eof>" : line;
  }
  /// Everything on standard error (after the program ended its output).
  std::string readErrors() {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(errFd_, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
  }
  /// Ends the program at once with SIGKILL, as a crash would, and waits for it.
  void kill() {
    if (pid_ <= 0 || exited_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    exited_ = true;
  }
  /// Waits for the program to end; its exit code, or -1 when it did not exit normally.
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  /// Like wait, for at most `limit`; none when the program is still running then.
  std::optional<int> waitFor(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* toChild_ = nullptr;
  FILE* fromChild_ = nullptr;
  int errFd_ = -1;
  bool exited_ = false;
};

}  // namespace tivrel::testing
