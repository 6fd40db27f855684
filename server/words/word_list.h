#pragma once
// The curated list of daily words (resources/Words/words.txt: one word a line, UTF-8) and the
// pair that a day draws from it when the schedule has no entry for that day.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tivrel::server {

/// The two words of a day.
struct WordPair {
  std::string solo;  ///< the word of the day's solo game
  std::string ad;    ///< the word of the day's ad game
  bool operator==(const WordPair&) const = default;
};

/// The words of the list file, in file order; lines that are not daily words and repeated
/// words are skipped with a warning. None (and an error line) when the file cannot be read or
/// holds fewer than two words.
std::optional<std::vector<std::string>> loadWordList(const std::string& path);

/// The list file next to the program: resources/Words/words.txt in the program's folder or
/// one of its parents; empty when there is none.
std::string findDefaultWordList();

/// The day's pair from a list of at least two different words. Each game walks one fixed
/// shuffle of the list a day at a time, the ad game half the list ahead of the solo game, so
/// neither game repeats a word within the list's length of days, the two words of a day
/// differ, and no word is used twice within half the list's length of days.
WordPair drawWordPair(const std::vector<std::string>& words, std::chrono::sys_days day);

}  // namespace tivrel::server
