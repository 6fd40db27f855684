#pragma once
// A child process of the fault run: the game over pipes (commands in, answers out), or the
// service with its output in a file. Either can be killed at any moment.
#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace tivrel::faults {

class Child {
 public:
  /// Starts `path` with `args`; with `driven` its standard input and output are pipes to us,
  /// otherwise its input is /dev/null and its output is appended to `logFile`. Standard error
  /// is always appended to `logFile`. `env` entries "NAME=value" are laid over the inherited
  /// environment.
  Child(const std::string& path, const std::vector<std::string>& args, bool driven,
        const std::string& logFile, const std::vector<std::string>& env = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  /// Sends one command and reads its answer line; "<eof>" when the child ended or did not
  /// answer within `limit`.
  std::string ask(const std::string& command,
                  std::chrono::milliseconds limit = std::chrono::seconds(60));
  /// kill -9, then reaps the child.
  void kill();
  /// kill -9 without reaping: safe from another thread while this one talks to the child.
  void signalKill() const;
  /// Closes its input and waits up to `limit` for it to end by itself; kills it after that.
  /// True when it ended by itself with exit status 0.
  bool finish(std::chrono::milliseconds limit);
  /// True once the child has ended (reaps it).
  bool ended();

 private:
  std::string readLine(std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string pending_;
  // Guards reaping against signalKill: an unreaped child keeps its pid, so the signal can
  // only reach our own child.
  mutable std::mutex reaping_;
  bool reaped_ = false;
  int status_ = 0;
};

}  // namespace tivrel::faults
