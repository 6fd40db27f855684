/*
 * Moves pairs of daily words between a text file, the schedule in storage and the documents the
 * game reads. readScheduleFile only parses and touches no storage; putScheduledPair stores an
 * entry, scheduledPair reads it back, and writeTodaysWords publishes a pair. The file reader and
 * scheduledPair share the check in wordPairProblem, while the two writers store what they are
 * given unchecked.
 */
#include "server/words/word_schedule.h"

#include <fstream>
#include <set>
#include <sstream>

#include "platform/log.h"
#include "server/words/game_day.h"
#include "server/words/hebrew_word.h"

namespace tivrel::server {
namespace {

std::optional<std::string> stringField(const Json& document, const char* name) {
  // A document that is not a JSON object also ends up here as a missing field, since find() then
  // returns end().
  const auto field = document.find(name);
  if (field == document.end() || !field->is_string()) return std::nullopt;
  return field->get<std::string>();
}

// The entry of one line, or why the line is bad.
std::optional<ScheduleEntry> parseScheduleLine(const std::string& line, std::string& problem) {
  std::istringstream fields(line);
  std::string date, solo, ad, extra;
  // Reading a fourth field has to fail for the line to be good. Stream extraction skips
  // whitespace, so tabs, repeated spaces and the \r of a CRLF file do no harm.
  if (!(fields >> date >> solo >> ad) || (fields >> extra)) {
    problem = "expected \"yyyy-MM-dd solo ad\"";
    return std::nullopt;
  }
  const auto day = parseScheduleDate(date);
  if (!day) {
    problem = "\"" + date + "\" is not a yyyy-MM-dd date";
    return std::nullopt;
  }
  const WordPair pair{solo, ad};
  problem = wordPairProblem(pair);
  if (!problem.empty()) return std::nullopt;
  return ScheduleEntry{*day, pair};
}

// Writes the document unless it already holds exactly these fields: a start that finds the
// words in place writes (and syncs) nothing. True when written.
bool putIfDifferent(Storage& storage, const std::string& collection, const std::string& id,
                    const Json& fields) {
  // A missing document compares unequal to any fields and is therefore written; one with an
  // additional field is replaced.
  if (storage.get(collection, id) == fields) return false;
  storage.put(collection, id, fields);
  return true;
}

}  // namespace

std::string wordPairProblem(const WordPair& pair) {
  // The reason is worded to follow the prefix, as in "solo word has 4 letters, not 5".
  if (const auto why = dailyWordProblem(pair.solo); !why.empty()) return "solo word " + why;
  if (const auto why = dailyWordProblem(pair.ad); !why.empty()) return "ad word " + why;
  if (pair.solo == pair.ad) return "the solo and ad words are the same";
  return "";
}

std::optional<WordPair> scheduledPair(Storage& storage, std::chrono::sys_days day) {
  const std::string id = scheduleDateString(day);
  const auto entry = storage.get(kScheduleCollection, id);
  if (!entry) return std::nullopt;
  const auto solo = stringField(*entry, "solo");
  const auto ad = stringField(*entry, "ad");
  // Both fields must be known to exist before they are dereferenced, so the order of these tests
  // matters. A bad entry gives the caller the same result as no entry.
  if (!solo || !ad || !wordPairProblem({*solo, *ad}).empty()) {
    log::warning("[DailyWords] schedule entry " + id + " is not a valid pair; using the list");
    return std::nullopt;
  }
  return WordPair{*solo, *ad};
}

void putScheduledPair(Storage& storage, std::chrono::sys_days day, const WordPair& pair) {
  putIfDifferent(storage, kScheduleCollection, scheduleDateString(day),
                 Json{{"solo", pair.solo}, {"ad", pair.ad}});
}

bool writeTodaysWords(Storage& storage, const WordPair& pair) {
  const bool solo = putIfDifferent(storage, "todays_words", "solo", Json{{"word", pair.solo}});
  const bool ad = putIfDifferent(storage, "todays_words", "ad", Json{{"word", pair.ad}});
  // Both writes have run by now; joining the calls themselves with || would skip the ad word
  // whenever the solo word was written.
  return solo || ad;
}

ScheduleFile readScheduleFile(const std::string& path) {
  ScheduleFile result;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    result.errors.push_back("cannot read \"" + path + "\"");
    return result;
  }
  std::set<std::chrono::sys_days> days;
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    // Blank lines are skipped but still counted, so reported numbers match the file.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string problem;
    const auto entry = parseScheduleLine(line, problem);
    // Only a line that parsed claims its date: after a line with bad words, a later good line for
    // the same day is accepted. Among good lines the first one wins.
    if (entry && !days.insert(entry->day).second) problem = "date already given on an earlier line";
    if (!problem.empty()) {
      result.errors.push_back("line " + std::to_string(number) + ": " + problem);
    } else {
      result.entries.push_back(*entry);
    }
  }
  return result;
}

}  // namespace tivrel::server
