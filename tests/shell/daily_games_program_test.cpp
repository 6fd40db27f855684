// The real program, headless, through a player's day: today's solo word won on the game
// screen, the day changing under it at 21:00 UTC, and the ad game behind a rewarded
// advertisement.
#include <gtest/gtest.h>

#include <string>

#include "tests/shell/player_program_fixture.h"

namespace tivrel::testing {
namespace {

using DailyGamesProgramTest = PlayerProgramTest;

struct DayCase {
  const char* name;
  const char* after;  // a driver command that moves the game's clock on
  const char* counters;
};

class DayChangeTest : public DailyGamesProgramTest,
                      public ::testing::WithParamInterface<DayCase> {};

TEST_P(DayChangeTest, ANewDayStartsUnderTheOpenGameScreen) {
  auto game = signedUpAt("2025-03-10T20:58:00Z");
  EXPECT_EQ(ask(*game, "click NewGameButton"), "ok");
  win(*game, todaysWords().solo);
  closePopup(*game);
  EXPECT_EQ(ask(*game, GetParam().after), "ok");
  EXPECT_EQ(ask(*game, "frames 3"), "ok");
  EXPECT_EQ(count(log(*game), "[AppHandler] New day"), 1u);

  EXPECT_EQ(ask(*game, "click HomeButton"), "ok");
  EXPECT_EQ(ask(*game, "until NewGameButton"), "ok");
  EXPECT_EQ(ask(*game, "sprite NewGameButton"), "Images/MainScene/Light/newGameButton");
  EXPECT_EQ(ask(*game, "active TimerView"), "false") << "today's games are new";
  EXPECT_EQ(counters(*game), GetParam().counters);
  quit(*game);
}

INSTANTIATE_TEST_SUITE_P(Days, DayChangeTest,
                         ::testing::Values(DayCase{"TheNextDayKeepsTheCombo", "wait 130", "1/1"},
                                           DayCase{"ASkippedDayResetsTheCombo",
                                                   "clock 2025-03-11T21:00:30Z", "1/0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyGamesProgramTest, TheAdGameOpensOnlyAfterARewardedAdvertisementWatchedToTheEnd) {
  const server::WordPair words = todaysWords();
  auto game = signedUpAt("2025-03-10T12:00:00Z");
  EXPECT_EQ(ask(*game, "click NewGameButton"), "ok");
  winAndGoHome(*game, words.solo, "NewGameButton");

  // Closed before its countdown ends: no reward, no game.
  EXPECT_EQ(ask(*game, "click NewGameButton"), "ok");
  EXPECT_EQ(ask(*game, "until RewardedAd"), "ok");
  EXPECT_EQ(ask(*game, "click AdCloseButton"), "ok");
  EXPECT_EQ(ask(*game, "frames 30"), "ok");
  EXPECT_EQ(ask(*game, "active RewardedAd"), "false");
  EXPECT_EQ(ask(*game, "active NewGameButton"), "true");
  EXPECT_EQ(ask(*game, "active EnterKey"), "false");

  // Watched to the end: the ad game opens with its own word.
  EXPECT_EQ(ask(*game, "click NewGameButton"), "ok");
  watchRewardedAd(*game);
  EXPECT_EQ(ask(*game, "until EnterKey"), "ok");
  winAndGoHome(*game, words.ad, "TimerView");  // both of today's games are won
  EXPECT_EQ(counters(*game), "2/2");
  quit(*game);
}

}  // namespace
}  // namespace tivrel::testing
