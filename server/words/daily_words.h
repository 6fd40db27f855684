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
  DailyWords(const ServerConfig& config, Storage& storage, Now now);
  ~DailyWords();
  /// Writes today's words now and then checks for a day change every second on a thread.
  /// False (and a log line) when the word list cannot be read.
  bool start();
  void stop();
  /// Writes the words when the day string differs from the last one written; true if written.
  bool tick();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tivrel::server
