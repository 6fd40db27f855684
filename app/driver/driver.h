#pragma once
// The automation driver: reads one command a line and prints one answer a line, so tests,
// benchmarks and people can run the real game headless. Answers that take several lines end
// with a line holding only ".". Commands live in a table that later work extends with add().
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine_core.h"
#include "platform/engine/ui/display.h"
#include "platform/time.h"

namespace tivrel::driver {

/// What a command answers: one line, or several closed by ".".
struct Answer {
  std::vector<std::string> lines;
  bool block = false;
};

/// "ok".
Answer ok();
/// "error: <why>".
Answer error(const std::string& why);
/// One line of text.
Answer line(std::string text);
/// Several lines, closed by ".".
Answer block(std::vector<std::string> lines);

/// What commands act on: the engine, its display and its virtual clock.
struct Game {
  Engine& engine;
  ui::Display& display;
  VirtualClock& clock;
};

class Driver {
 public:
  /// A command: gets the text after its name (trimmed) and answers.
  using Handler = std::function<Answer(const std::string& args)>;

  /// A driver with every built-in command; it starts collecting log lines at once.
  explicit Driver(Game game);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  /// Adds (or replaces) a command.
  void add(const std::string& name, Handler handler);
  /// Runs one command line; empty lines and lines starting with "#" answer nothing.
  std::optional<Answer> execute(const std::string& commandLine);
  /// Reads commands until "quit" or the end of input (which quits too), answering each on
  /// out and flushing after every answer.
  void run(std::istream& in, std::ostream& out);
  /// True once "quit" ran.
  bool quitting() const { return quitting_; }
  /// Marks the session as over (the quit command).
  void setQuitting() { quitting_ = true; }
  /// The log lines written since the last call ("[level] text").
  std::vector<std::string> takeLog();

  /// The game the commands act on.
  Game& game() { return game_; }

 private:
  class LogTail;
  Game game_;
  std::map<std::string, Handler> commands_;
  std::unique_ptr<LogTail> log_;
  bool quitting_ = false;
};

}  // namespace tivrel::driver
