// The engine log: one lock around the outputs; sinks are called outside it so that an
// observer may log in turn.
#include "platform/log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <vector>

namespace tivrel::log {

namespace {
// The mutex guards every other member; the functions below lock it before they touch them.
struct LogState {
  std::mutex mutex;
  std::ofstream file;
  bool toStderr = true;
  int nextSink = 1;
  std::map<int, Sink> sinks;
};

// Built at the first call, so logging works even from the initialisers of other static objects.
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

std::string_view levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "info";
}

// The lock is held while the outputs are written, so lines from different threads do not mix.
// Sinks get the bare line, without the level prefix or line break, in the order they were added,
// since the map sorts by rising id.
void write(LogLevel level, std::string_view line) {
  LogState& s = state();
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(s.mutex);
    // Appended piece by piece: g++ 12 misreads "literal" + std::string as overlapping copies.
    std::string text;
    text.append("[").append(levelName(level)).append("] ").append(line).append("\n");
    if (s.toStderr) {
      std::fwrite(text.data(), 1, text.size(), stderr);
      std::fflush(stderr);
    }
    if (s.file.is_open()) s.file << text << std::flush;
    // Works on copies, so a sink may add or remove sinks while it runs. A sink removed by another
    // thread during a write can therefore still receive that line.
    sinks.reserve(s.sinks.size());
    for (const auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  for (const auto& sink : sinks) sink(level, line);
}

void info(std::string_view line) { write(LogLevel::Info, line); }
void warning(std::string_view line) { write(LogLevel::Warning, line); }
void error(std::string_view line) { write(LogLevel::Error, line); }

// Switches the log to another file, appending to what it holds; an empty path just stops file
// output.
void setFile(const std::string& path) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // Opening a stream that is already open fails, so the old file has to be closed first.
  if (s.file.is_open()) s.file.close();
  if (!path.empty()) s.file.open(path, std::ios::app);
}

void setStderr(bool on) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.toStderr = on;
}

int addSink(Sink sink) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // Ids start at 1 and are not handed out again after a removal, so an old id cannot remove a
  // newer sink.
  int id = s.nextSink++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void removeSink(int id) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(id);
}

}  // namespace tivrel::log
