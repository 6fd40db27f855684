// The statistics card in the profile popup of the shipped main scene: the user's numbers, the
// bar of today's latest won game marked, and the time left until the next word.
#include <gtest/gtest.h>

#include "Scripts/Functions.h"
#include "Scripts/StatsCard.h"
#include "tests/mainscreen/main_screen_fixture.h"
#include "tests/model/TestTime.h"

namespace tivrel::testing {
namespace {

class ProfileStatsCardTest : public MainScreenTest,
                             public ::testing::WithParamInterface<const char*> {
 protected:
  Color barColour(std::size_t row) const {
    return themed("WinRow_" + std::to_string(row)).getComponent<Image>()->color();
  }
};

TEST_P(ProfileStatsCardTest, ShowsTheUsersNumbersAndMarksTodaysLatestWin) {
  user_->winCount = 10;
  user_->comboCount = 2;
  user_->record = {14, 5, {0, 3, 4, 1, 0, 0, 1, 0}};
  // The solo game won on its fourth row, the ad game still open: the solo game's bar.
  user_->games.solo.GameStatus = GameStatus::WIN;
  user_->games.solo.CurrentRow = 3;
  user_->games.ad.GameStatus = GameStatus::NORMAL_PLAYABLE;
  setUtcNow(testtime::utc(2026, 1, 5, 19, 15, 30));
  openScene(GetParam());
  click("InfoCloseButton");
  click("ProfileButton");

  EXPECT_EQ(labelOf("PlayedCount"), "14");
  EXPECT_EQ(labelOf("WinsCount"), "10");
  EXPECT_EQ(labelOf("WinPercent"), "71%");
  EXPECT_EQ(labelOf("ComboCount"), "2");
  EXPECT_EQ(labelOf("BestComboCount"), "5");
  const char* counts[] = {"0", "3", "4", "1", "0", "0", "1", "0"};
  for (std::size_t row = 0; row < PlayRecord::kWinRows; ++row) {
    EXPECT_EQ(labelOf("WinRow_" + std::to_string(row) + "Count"), counts[row]) << "row " << row;
    EXPECT_EQ(labelOf("WinRow_" + std::to_string(row) + "Label"), StatsCard::kRowLabels[row]);
    EXPECT_EQ(
        barColour(row),
        row == 3 ? Functions::HexToColor("#30B800")
                 : Functions::HexToColor(std::string(GetParam()) == "dark" ? "#4A4A4C" : "#D3D6DA"))
        << "bar " << row;
  }
  EXPECT_NE(labelOf("WinsWithoutRow").find("1 "), std::string::npos)
      << "ten wins, nine of them by row: " << labelOf("WinsWithoutRow");
  EXPECT_EQ(labelOf("NextWordTime"), "02:45");
  setUtcNow(testtime::utc(2026, 1, 5, 19, 30, 30));
  frame();
  EXPECT_EQ(labelOf("NextWordTime"), "02:30") << "the countdown runs while the card is shown";
}

TEST_P(ProfileStatsCardTest, TheLatestGameRevealedMarksNoBar) {
  user_->winCount = 1;
  user_->record = {2, 1, {1, 0, 0, 0, 0, 0, 0, 0}};
  user_->games.solo.GameStatus = GameStatus::WIN;
  user_->games.ad.GameStatus = GameStatus::LOSE_REVEALED;
  openScene(GetParam());
  click("InfoCloseButton");
  click("ProfileButton");
  EXPECT_EQ(labelOf("WinPercent"), "50%");
  for (std::size_t row = 0; row < PlayRecord::kWinRows; ++row)
    EXPECT_NE(barColour(row), Functions::HexToColor("#30B800")) << "bar " << row;
}

INSTANTIATE_TEST_SUITE_P(Themes, ProfileStatsCardTest, ::testing::Values("light", "dark"));

}  // namespace
}  // namespace tivrel::testing
