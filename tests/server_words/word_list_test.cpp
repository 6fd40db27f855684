/*
 * Tests the two halves of the word list: drawing a solo and an ad word for a day, and loading the
 * list from a file. The drawing rules run over three lists of different lengths, each from its own
 * first day. The draw is a function of the list and the day alone, so the tests simply ask for
 * consecutive days and compare the pairs.
 */
#include "server/words/word_list.h"

#include <gtest/gtest.h>

#include <set>

#include "words_fixture.h"

namespace tivrel::server {
namespace {

using namespace std::chrono;
using testing::TempFolder;

std::vector<std::string> letterWords(int count) {
  // Distinct five-letter stand-ins are enough for the drawing rules.
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) words.push_back("word" + std::to_string(i));
  return words;
}

struct DrawCase {
  const char* name;
  std::vector<std::string> words;
  sys_days firstDay;
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class WordDraw : public ::testing::TestWithParam<DrawCase> {};

// With as many days as words and no repeats, each word is the solo exactly once, which the final
// set comparison confirms.
TEST_P(WordDraw, NeverRepeatsAWordWithinTheListLength) {
  const auto& c = GetParam();
  const auto count = static_cast<int>(c.words.size());
  std::set<std::string> solos, ads;
  for (int i = 0; i < count; ++i) {
    const auto pair = drawWordPair(c.words, c.firstDay + days{i});
    EXPECT_NE(pair.solo, pair.ad) << "day " << i;
    EXPECT_TRUE(solos.insert(pair.solo).second) << "solo repeats on day " << i;
    EXPECT_TRUE(ads.insert(pair.ad).second) << "ad repeats on day " << i;
  }
  EXPECT_EQ(solos, std::set<std::string>(c.words.begin(), c.words.end()));
}

// Stricter than the test above: a word may not return in the other role either. Seven words give
// three days, which use six different words.
TEST_P(WordDraw, UsesEveryWordAtMostOnceWithinHalfTheListLength) {
  const auto& c = GetParam();
  const int half = static_cast<int>(c.words.size()) / 2;
  std::set<std::string> used;
  for (int i = 0; i < half; ++i) {
    const auto pair = drawWordPair(c.words, c.firstDay + days{i});
    EXPECT_TRUE(used.insert(pair.solo).second) << "day " << i;
    EXPECT_TRUE(used.insert(pair.ad).second) << "day " << i;
  }
}

// The draw has a period equal to the list length: with seven words, day 8 matches day 1. The
// second check rules out a draw that never changes.
TEST_P(WordDraw, StartsOverAfterTheListLength) {
  const auto& c = GetParam();
  const days length{static_cast<int>(c.words.size())};
  EXPECT_EQ(drawWordPair(c.words, c.firstDay), drawWordPair(c.words, c.firstDay + length));
  EXPECT_NE(drawWordPair(c.words, c.firstDay), drawWordPair(c.words, c.firstDay + days{1}));
}

// Loaded once on first use, then shared by the draw cases and the file test.
const std::optional<std::vector<std::string>>& curated() {
  static const auto words = loadWordList(testing::curatedListPath());
  return words;
}

// If the curated list can't be loaded, two made-up words take its place, so the failure shows in
// the file test below. TwoWords begins two days before 1970, where day numbers are negative, and
// its wrap-around check crosses into day 0.
INSTANTIATE_TEST_SUITE_P(
    Lists, WordDraw,
    ::testing::Values(DrawCase{"Curated", curated().value_or(letterWords(2)),
                               sys_days{year{2026} / 12 / 22}},
                      DrawCase{"OddLength", letterWords(7), sys_days{year{2027} / 3 / 1}},
                      DrawCase{"TwoWords", letterWords(2), sys_days{year{1969} / 12 / 30}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WordListFile, TheCuratedListLoadsWhole) {
  ASSERT_TRUE(curated());
  // At one solo word a day, 730 words last 730 days without a repeat.
  EXPECT_GE(curated()->size(), 730u);
}

// Dropped here are an empty line, a four-letter word, a repeat and a word without its final letter
// form. The indented line ending in a carriage return is trimmed and kept.
TEST(WordListFile, SkipsBadAndRepeatedLinesAndKeepsTheOrder) {
  TempFolder folder;
  const auto path =
      folder.write("list.txt", {"שולחן", "", "שלום", "  תלמיד\r", "שולחן", "שולחנ", "ציפור"});
  const auto words = loadWordList(path);
  ASSERT_TRUE(words);
  EXPECT_EQ(*words, (std::vector<std::string>{"שולחן", "תלמיד", "ציפור"}));
}

TEST(WordListFile, RefusesAMissingFileOrFewerThanTwoWords) {
  TempFolder folder;
  EXPECT_FALSE(loadWordList(folder.file("missing.txt")));
  // Two lines but only one distinct word, which can't fill a pair whose solo and ad must differ.
  EXPECT_FALSE(loadWordList(folder.write("one.txt", {"שולחן", "שולחן"})));
}

}  // namespace
}  // namespace tivrel::server
