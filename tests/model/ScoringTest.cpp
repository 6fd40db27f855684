// The scoring rule alone, without a scene: each position of the guess judged by itself against
// the word, letters not counted, characters compared exactly. Latin capitals in the comments
// stand for the Hebrew letters of the cases.
#include <gtest/gtest.h>

#include "Scripts/Scoring.h"

namespace tivrel {
namespace {

constexpr LetterResult A = LetterResult::Absent;
constexpr LetterResult E = LetterResult::Elsewhere;
constexpr LetterResult P = LetterResult::InPlace;

struct ScoringCase {
  const char* name;
  const char* guess;
  const char* word;
  std::vector<LetterResult> results;
};

class ScoringTable : public ::testing::TestWithParam<ScoringCase> {};

TEST_P(ScoringTable, GivesOneResultForEachLetterOfTheWord) {
  EXPECT_EQ(scoreGuess(GetParam().guess, GetParam().word), GetParam().results);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScoringTable,
    ::testing::Values(
        // A X A Y B against A B C D E: the second A is elsewhere although the first is in place.
        ScoringCase{"InPlaceThenElsewhere", "אשאלב", "אבגדה", {P, A, E, A, E}},
        // A letter of the word that occurs once, repeated out of place: elsewhere each time.
        ScoringCase{"RepeatedLetterOutOfPlace", "ננשנל", "אבנים", {E, E, A, E, A}},
        // A letter twice in the word (D O D I M): each place of the guess judged alone.
        ScoringCase{"DoubleLetterOfTheWord", "ודדלמ", "דודים", {E, E, P, A, A}},
        ScoringCase{"FinalFormsAreOtherLetters", "ןמםנש", "אבנים", {A, A, E, E, A}},
        ScoringCase{"AllElsewhereButOne", "םינבא", "אבנים", {E, E, P, E, E}},
        ScoringCase{"TheWordItself", "אבנים", "אבנים", {P, P, P, P, P}},
        ScoringCase{"NothingInCommon", "שלוחש", "אבנים", {A, A, A, A, A}},
        // Fewer letters than the word: the missing places are absent.
        ScoringCase{"ShortGuess", "אב", "אבנים", {P, P, A, A, A}},
        ScoringCase{"EmptyGuess", "", "אבנים", {A, A, A, A, A}},
        // Extra letters past the word are not judged.
        ScoringCase{"LongGuess", "אבניםם", "אבנים", {P, P, P, P, P}},
        ScoringCase{"LatinLettersToo", "AXAYB", "ABCDE", {P, A, E, A, E}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Scoring, StoredValuesMapToResultsAndBack) {
  const struct {
    std::int32_t stored;
    LetterResult result;
  } cases[] = {{0, A},
               {1, E},
               {2, P},
               {-1, LetterResult::Neutral},
               {3, LetterResult::Neutral},
               {-7, LetterResult::Neutral}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(resultOfStored(c.stored), c.result);
  }
  for (LetterResult r : {A, E, P, LetterResult::Neutral}) EXPECT_EQ(resultOfStored(storedOf(r)), r);
  EXPECT_EQ(storedOf(P), 2);
  EXPECT_EQ(storedOf(E), 1);
  EXPECT_EQ(storedOf(A), 0);
  EXPECT_EQ(storedOf(LetterResult::Neutral), -1);
}

}  // namespace
}  // namespace tivrel
