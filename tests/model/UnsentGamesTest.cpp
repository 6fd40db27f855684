/*
 * Checks the decision whether games kept on the device are further on than the stored ones and so
 * worth sending. Each case makes both sides from the same helper, changes one and compares them.
 * The day decides first, and progress counts only within the same day.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Scripts/UnsentGames.h"

namespace tivrel {
namespace {

// A day's games with `rows` judged rows of the solo game and one letter typed below them.
Games played(const std::string& date, int rows) {
  Games games;
  games.Date = date;
  games.solo.GameStatus = GameStatus::NORMAL_PLAYABLE;
  // Five letters make a row, and each judged letter has an indicator. The letter added after the
  // loop has none, so Tries is always one longer than Indicators.
  for (int i = 0; i < rows * 5; ++i) {
    games.solo.Tries.push_back("א");
    games.solo.Indicators.push_back(0);
  }
  games.solo.Tries.push_back("ב");
  games.solo.CurrentRow = rows;
  games.solo.CurrentCell = 1;
  return games;
}

struct AheadCase {
  const char* name;
  std::function<void(Games&)> change;  // what the kept games did after the stored ones
  bool ahead;
};

class UnsentGamesAheadTest : public ::testing::TestWithParam<AheadCase> {};

TEST_P(UnsentGamesAheadTest, KeptGamesAreSentOnlyWhenTheyAreFurtherOn) {
  const Games stored = played("10/03/2025", 2);
  // Starting from a copy means the row's change is the only difference between the two sides.
  Games kept = stored;
  GetParam().change(kept);
  EXPECT_EQ(UnsentGames::isAhead(kept, stored), GetParam().ahead);
}

// The two rows with other dates set day against progress: a later day with no judged row is ahead,
// while an earlier day with five rows is not. Equal games are not ahead, so nothing is sent twice.
// An unreadable kept date is never ahead here, even with equal progress.
INSTANTIATE_TEST_SUITE_P(
    Changes, UnsentGamesAheadTest,
    ::testing::Values(
        AheadCase{"Nothing", [](Games&) {}, false},
        AheadCase{"ARowMoreJudged", [](Games& g) { g = played("10/03/2025", 3); }, true},
        AheadCase{"ARowLessJudged", [](Games& g) { g = played("10/03/2025", 1); }, false},
        AheadCase{"ALetterMoreTyped", [](Games& g) { g.solo.Tries.push_back("ג"); }, true},
        AheadCase{"ALetterErased", [](Games& g) { g.solo.Tries.pop_back(); }, false},
        AheadCase{"TheWordRevealed",
                  [](Games& g) { g.solo.GameStatus = GameStatus::LOSE_REVEALED; }, true},
        AheadCase{"ALaterDay", [](Games& g) { g = played("11/03/2025", 0); }, true},
        AheadCase{"AnEarlierDayFurtherOn", [](Games& g) { g = played("09/03/2025", 5); }, false},
        AheadCase{"AnUnreadableDay", [](Games& g) { g.Date = "10.03.2025"; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnsentGamesAheadTest, TwoMoreTriesAreAheadOfTheLostBoardThoughTheyDropTwoRows) {
  Games lost = played("10/03/2025", 6);
  lost.solo.GameStatus = GameStatus::LOSE;
  // Removes the letter typed below the sixth row, leaving the 30 letters of a full board.
  lost.solo.Tries.pop_back();
  Games continued = lost;
  continued.solo.twoMoreTries = true;
  // Four rows of five remain, fewer than the 30 letters of the lost board, and the status is still
  // LOSE. The twoMoreTries flag must therefore outweigh the letter count, in both directions.
  continued.solo.Tries.resize(20);
  continued.solo.Indicators.resize(20);
  EXPECT_TRUE(UnsentGames::isAhead(continued, lost));
  EXPECT_FALSE(UnsentGames::isAhead(lost, continued));
}

TEST(UnsentGamesAheadTest, AnyReadableDayIsAheadOfAnUnreadableStoredOne) {
  Games stored = played("10/03/2025", 2);
  stored.Date = "";
  // The kept side has no judged row against two stored ones, so only its readable date can put it
  // ahead.
  EXPECT_TRUE(UnsentGames::isAhead(played("10/03/2025", 0), stored));
}

}  // namespace
}  // namespace tivrel
