#pragma once
// The daily words: whenever the day string (fixed UTC+3) changes, and at start, the day's
// solo and ad words are written to "todays_words"/"solo" and "todays_words"/"ad" (field
// "word"), from the schedule or, without an entry, drawn from the curated list by date.
#include <chrono>
#include <functional>
#include <memory>

#include "server/server_config.h"
#include "server/storage/storage.h"

namespace tivrel::server {

class DailyWords {
 public:
  using Now = std::function<std::chrono::system_clock::time_point()>;
  /// Words from config.wordsFile (empty: the list beside the program), written to storage on
  /// the day that `now` gives.
  DailyWords(const ServerConfig& config, Storage& storage, Now now);
  /// Stops the checking thread.
  ~DailyWords();
  /// Writes the default "settings"/"currentVersion" (0.0.0) when absent, imports the
  /// configured schedule file, writes today's words now and then checks for a day change every
  /// second on a thread. False (and a log line) when the word list cannot be read.
  bool start();
  /// Ends the checking thread.
  void stop();
  /// Writes the words when the day string differs from the last one written (reading the word
  /// list first if needed); true if written.
  bool tick();

  /// The state behind the interface.
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tivrel::server
