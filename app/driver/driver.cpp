/*
 * Runs a line protocol over a table of handlers keyed by command name. The run loop reads a line,
 * execute splits it and calls the handler, and the answer is written and flushed before the next
 * line is read. Handlers reach back into the driver: setQuitting ends the loop, and takeLog
 * empties the log lines gathered meanwhile under a mutex.
 */
#include "app/driver/driver.h"

#include <istream>
#include <mutex>
#include <ostream>
#include <utility>

#include "app/driver/driver_commands.h"
#include "platform/log.h"

namespace tivrel::driver {

Answer ok() { return {{"ok"}}; }
Answer error(const std::string& why) { return {{"error: " + why}}; }
Answer line(std::string text) { return {{std::move(text)}}; }
Answer block(std::vector<std::string> lines) { return {std::move(lines), true}; }

// Collects log lines from any thread until the driver takes them.
class Driver::LogTail {
 public:
  LogTail() {
    // The sink captures this, so the object must keep its address until the destructor removes the
    // sink; the driver therefore holds it by pointer.
    id_ = log::addSink([this](LogLevel level, std::string_view text) {
      std::lock_guard lock(mutex_);
      std::string entry("[");
      entry.append(log::levelName(level)).append("] ").append(text);
      lines_.push_back(std::move(entry));
    });
  }
  ~LogTail() { log::removeSink(id_); }
  std::vector<std::string> take() {
    std::lock_guard lock(mutex_);
    // The swap leaves the list empty, so each entry is handed out once.
    return std::exchange(lines_, {});
  }

 private:
  int id_ = 0;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Built-in commands keep references to this driver or its game, which is why game_ is set before
// they are added and the driver cannot be copied.
Driver::Driver(Game game) : game_(game), log_(std::make_unique<LogTail>()) {
  addTimeCommands(*this);
  addUiCommands(*this);
  addAppCommands(*this);
}

Driver::~Driver() = default;

void Driver::add(const std::string& name, Handler handler) { commands_[name] = std::move(handler); }

std::vector<std::string> Driver::takeLog() { return log_->take(); }

std::optional<Answer> Driver::execute(const std::string& commandLine) {
  std::string text = trim(commandLine);
  if (text.empty() || text[0] == '#') return std::nullopt;
  size_t space = text.find_first_of(" \t");
  std::string name = text.substr(0, space);
  // "wait 2" gives the name "wait" and the arguments "2"; without a blank, the whole text is the
  // name and the handler gets "".
  std::string args = space == std::string::npos ? "" : trim(text.substr(space));
  auto it = commands_.find(name);
  if (it == commands_.end()) return error("unknown command \"" + name + "\"");
  return it->second(args);
}

void Driver::run(std::istream& in, std::ostream& out) {
  std::string text;
  while (!quitting_ && std::getline(in, text)) {
    auto answer = execute(text);
    if (!answer) continue;
    for (const auto& l : answer->lines) out << l << '\n';
    if (answer->block) out << ".\n";
    out.flush();
  }
  // Input that ends early still runs the quit command for its effects; its answer is not printed.
  if (!quitting_) execute("quit");
}

}  // namespace tivrel::driver
