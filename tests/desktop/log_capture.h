#pragma once
// Collects the log lines written while it exists, so tests can check what was reported.
#include <string>
#include <vector>

#include "platform/log.h"

namespace tivrel::testing {

class LogCapture {
 public:
  LogCapture() {
    id_ = log::addSink([this](LogLevel level, std::string_view line) {
      lines_.push_back({level, std::string(line)});
    });
  }
  ~LogCapture() { log::removeSink(id_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// True when a line at this level contains the text.
  bool contains(LogLevel level, const std::string& text) const {
    for (const auto& l : lines_) {
      if (l.level == level && l.text.find(text) != std::string::npos) return true;
    }
    return false;
  }
  /// How many lines were written at this level.
  int count(LogLevel level) const {
    int n = 0;
    for (const auto& l : lines_) n += l.level == level;
    return n;
  }

 private:
  struct Line {
    LogLevel level;
    std::string text;
  };
  int id_;
  std::vector<Line> lines_;
};

}  // namespace tivrel::testing
