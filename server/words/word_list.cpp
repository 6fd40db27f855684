/*
 * Turns a text file into a checked list of words and picks two of them for a given day without
 * storing anything. loadWordList filters the lines, and drawWordPair lays a shuffle with a fixed
 * seed over the result and reads it at two places counted from the day number. A pair thus depends
 * only on the day and the list, so adding, removing or reordering accepted words can change what
 * the days draw.
 */
#include "server/words/word_list.h"

#include <cstdint>
#include <fstream>
#include <set>

#include "platform/log.h"
#include "server/program_folder.h"
#include "server/words/hebrew_word.h"

namespace tivrel::server {
namespace {

constexpr const char* kListResource = "resources/Words/words.txt";
// Folders above the program's own that are searched for the resources.
constexpr int kParentsSearched = 4;
// Seed of the fixed shuffle: changing it changes every drawn day.
constexpr std::uint64_t kShuffleSeed = 0x74697672656c3035ULL;

// splitmix64: a small generator whose output is the same on every platform.
std::uint64_t nextRandom(std::uint64_t& state) {
  // The state moves on through the reference, so successive calls continue one sequence; unsigned
  // overflow wraps by definition.
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// The fixed shuffle of positions 0..count-1 (Fisher-Yates).
std::vector<std::size_t> fixedShuffle(std::size_t count) {
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  std::uint64_t state = kShuffleSeed;
  // Each step settles position i - 1 by a swap with some j in 0..i - 1, itself included. A count
  // of 3 takes a draw below 3, then one below 2; counts 0 and 1 draw nothing.
  for (std::size_t i = count; i > 1; --i) {
    const std::size_t j = nextRandom(state) % i;
    std::swap(order[i - 1], order[j]);
  }
  return order;
}

std::string trimmed(const std::string& line) {
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const auto last = line.find_last_not_of(" \t\r");
  return line.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::vector<std::string>> loadWordList(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    log::error("[DailyWords] cannot read the word list \"" + path + "\"");
    return std::nullopt;
  }
  std::vector<std::string> words;
  std::set<std::string> seen;
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    const std::string word = trimmed(line);
    if (word.empty()) continue;
    const std::string problem = dailyWordProblem(word);
    if (!problem.empty()) {
      log::warning("[DailyWords] word list line " + std::to_string(number) +
                   " skipped: " + problem);
    } else if (!seen.insert(word).second) {
      log::warning("[DailyWords] word list line " + std::to_string(number) +
                   " skipped: repeats an earlier word");
    } else {
      words.push_back(word);
    }
  }
  // Counted after the skips, because drawWordPair divides by the size and needs two different
  // words.
  if (words.size() < 2) {
    log::error("[DailyWords] the word list \"" + path + "\" holds fewer than two words");
    return std::nullopt;
  }
  return words;
}

std::string findDefaultWordList() { return findNearProgram(kListResource, kParentsSearched); }

WordPair drawWordPair(const std::vector<std::string>& words, std::chrono::sys_days day) {
  const auto order = fixedShuffle(words.size());
  const auto count = static_cast<long long>(words.size());
  const long long dayNumber = day.time_since_epoch().count();
  const auto at = [&](long long step) {
    // The remainder keeps the sign of the dividend, so days before 1970 need the added count: with
    // 5 words, step -3 gives -3, then 2, then 2.
    const long long wrapped = ((step % count) + count) % count;
    return words[order[static_cast<std::size_t>(wrapped)]];
  };
  // With 5 words the ad game is 2 steps ahead: the ad word of day 10 (place 2) is the solo word of
  // day 12, and the solo word of day 10 (place 0) is the ad word of day 13.
  return {at(dayNumber), at(dayNumber + count / 2)};
}

}  // namespace tivrel::server
