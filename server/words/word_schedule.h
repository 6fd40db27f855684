#pragma once
// The word schedule: documents "_schedule"/"yyyy-MM-dd" with the fields "solo" and "ad" that
// name a day's words ahead of time, and the "todays_words" documents the game reads.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/storage.h"
#include "server/words/word_list.h"

namespace tivrel::server {

/// The internal collection of schedule entries.
inline constexpr const char* kScheduleCollection = "_schedule";

/// Why a pair cannot be a day's words (each a daily word, the two different); empty if it can.
std::string wordPairProblem(const WordPair& pair);

/// The scheduled pair of a day; none when there is no entry or (with a warning) a bad one.
std::optional<WordPair> scheduledPair(Storage& storage, std::chrono::sys_days day);
/// Writes (or replaces) the schedule entry of a day; an entry already equal is left alone.
void putScheduledPair(Storage& storage, std::chrono::sys_days day, const WordPair& pair);
/// Writes "todays_words"/"solo" and "todays_words"/"ad" (field "word") where they differ;
/// true when either was written.
bool writeTodaysWords(Storage& storage, const WordPair& pair);

/// One day's entry.
struct ScheduleEntry {
  std::chrono::sys_days day;  ///< the game day it names
  WordPair pair;              ///< that day's words
};

/// Entries of a schedule file (lines "yyyy-MM-dd solo ad"; empty lines ignored) and, for each
/// bad line, "line N: why". Only a file without errors may be imported.
struct ScheduleFile {
  std::vector<ScheduleEntry> entries;  ///< the good lines, in file order
  std::vector<std::string> errors;     ///< one "line N: why" per bad line
};
ScheduleFile readScheduleFile(const std::string& path);

}  // namespace tivrel::server
