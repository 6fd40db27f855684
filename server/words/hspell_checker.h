#pragma once
// Asks the Hebrew dictionary whether it knows a word. The dictionary program runs as a
// child process in its pipe mode ("-a", ISO-8859-8), is kept running between questions and
// restarted when it dies. The program is only ever run, never linked.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tivrel::server {

class HspellChecker {
 public:
  /// `command`: the dictionary program, looked up on PATH when it has no "/".
  explicit HspellChecker(std::string command);
  ~HspellChecker();
  HspellChecker(const HspellChecker&) = delete;
  HspellChecker& operator=(const HspellChecker&) = delete;

  /// Whether the dictionary knows this word of Hebrew letters (UTF-8); false for any other
  /// text; none (and an error line) when the program cannot be run. Safe from any thread.
  std::optional<bool> knows(std::string_view utf8Word);

 private:
  struct Process;
  std::optional<bool> ask(const std::string& isoWord);
  bool ensureRunning();

  std::string command_;
  std::mutex mutex_;
  std::unique_ptr<Process> process_;
  bool reportedFailure_ = false;
};

}  // namespace tivrel::server
