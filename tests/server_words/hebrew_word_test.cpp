#include "server/words/hebrew_word.h"

#include <gtest/gtest.h>

namespace tivrel::server {
namespace {

struct WordCase {
  const char* text;
  bool isDailyWord;
};

void PrintTo(const WordCase& c, std::ostream* os) { *os << c.text; }

class DailyWordRule : public ::testing::TestWithParam<WordCase> {};

TEST_P(DailyWordRule, AcceptsFiveLettersWithFinalFormsOnlyAtTheEnd) {
  const auto& c = GetParam();
  EXPECT_EQ(dailyWordProblem(c.text).empty(), c.isDailyWord) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Words, DailyWordRule,
    ::testing::Values(WordCase{"שולחן", true}, WordCase{"תלמיד", true},
                      WordCase{"לחייך", true},    // final kaf at the end
                      WordCase{"ציפור", true},    // no final form needed
                      WordCase{"שולחנ", false},   // nun at the end must be final
                      WordCase{"שםלחן", false},   // final mem before the end
                      WordCase{"לחייכ", false},   // kaf at the end must be final
                      WordCase{"שלום", false},    // four letters
                      WordCase{"משפחות", false},  // six letters
                      WordCase{"שול ן", false},   // a space
                      WordCase{"שָלוֹם", false},    // vowel points
                      WordCase{"abcde", false}, WordCase{"", false}));

TEST(HebrewText, CountsOnlyTextsOfHebrewLetters) {
  EXPECT_EQ(hebrewLetterCount("בית"), 3);
  EXPECT_EQ(hebrewLetterCount("אבגדהוזחטיךכלםמןנסעףפץצקרשת"), 27);
  EXPECT_FALSE(hebrewLetterCount("בית ספר"));
  EXPECT_FALSE(hebrewLetterCount("abc"));
  EXPECT_FALSE(hebrewLetterCount("\xD7"));  // a cut-off letter
}

TEST(HebrewText, ConvertsEveryLetterToItsIso8859_8Byte) {
  const auto iso = hebrewToIso8859_8("אבגדהוזחטיךכלםמןנסעףפץצקרשת");
  ASSERT_TRUE(iso);
  ASSERT_EQ(iso->size(), 27u);
  for (std::size_t i = 0; i < iso->size(); ++i) {
    EXPECT_EQ(static_cast<unsigned char>((*iso)[i]), 0xE0 + i) << "letter " << i;
  }
  EXPECT_FALSE(hebrewToIso8859_8("שלום!"));
}

}  // namespace
}  // namespace tivrel::server
