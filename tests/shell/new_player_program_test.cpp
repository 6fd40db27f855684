// The real program from a new player's first start to log-out: sign-up with a Hebrew name,
// today's solo word won, the rewarded advertisement watched and the ad word won, the
// countdown, the theme and the music changed in settings, a second start that signs in by
// itself and keeps the day, and log-out back to the sign-in buttons.
#include <gtest/gtest.h>

#include <string>

#include "tests/shell/player_program_fixture.h"

namespace tivrel::testing {
namespace {

using NewPlayerProgramTest = PlayerProgramTest;

TEST_F(NewPlayerProgramTest, PlaysTheDayChangesSettingsComesBackAndLogsOut) {
  const server::WordPair words = todaysWords();
  {
    // 09:00 UTC in June is 12:00 on the Israel clock: twelve hours to the next word.
    auto game = signedUpAt("2025-06-15T09:00:00Z", "נועה7");
    EXPECT_EQ(ask(*game, "click NewGameButton"), "ok");
    winAndGoHome(*game, words.solo, "NewGameButton");

    EXPECT_EQ(ask(*game, "click NewGameButton"), "ok");
    watchRewardedAd(*game);
    winAndGoHome(*game, words.ad, "TimerView");
    EXPECT_EQ(ask(*game, "active NewGameButton"), "false");
    const std::string left = countdown(*game);
    EXPECT_TRUE(left == "1200" || left == "1159") << left;

    EXPECT_EQ(ask(*game, "click SettingsButton"), "ok");
    EXPECT_EQ(ask(*game, "until ThemeSwitch"), "ok");
    EXPECT_EQ(ask(*game, "click ThemeSwitch"), "ok");
    EXPECT_EQ(ask(*game, "frames 2"), "ok");
    EXPECT_EQ(ask(*game, "pref ColorMode"), "dark");
    EXPECT_EQ(ask(*game, "click MusicSwitch"), "ok");
    EXPECT_EQ(ask(*game, "frames 2"), "ok");
    EXPECT_EQ(ask(*game, "pref muteMusic"), "1");
    EXPECT_EQ(ask(*game, "sprite MusicSwitch"), "Images/SettingsScene/Dark/switchOff");
    EXPECT_EQ(ask(*game, "click HomeButton"), "ok");
    EXPECT_EQ(ask(*game, "until TimerView"), "ok");
    quit(*game);
  }

  auto game = start();
  EXPECT_EQ(ask(*game, "clock 2025-06-15T10:00:00Z"), "ok");
  EXPECT_EQ(ask(*game, "net lan"), "ok");
  EXPECT_EQ(ask(*game, "until TimerView 20"), "ok") << "both of today's games stay won";
  EXPECT_EQ(count(log(*game), "Attempting to save username"), 0u) << "signed in by itself";
  EXPECT_EQ(ask(*game, "active InfoPopup"), "false") << "the first run is over";
  EXPECT_EQ(counters(*game), "2/2");
  EXPECT_EQ(ask(*game, "sprite PreviousGameButton").find("Images/MainScene/Dark/"), 0u);

  EXPECT_EQ(ask(*game, "click SettingsButton"), "ok");
  EXPECT_EQ(ask(*game, "until LogoutButton"), "ok");
  EXPECT_EQ(ask(*game, "sprite MusicSwitch"), "Images/SettingsScene/Dark/switchOff");
  EXPECT_EQ(ask(*game, "click LogoutButton"), "ok");
  EXPECT_EQ(ask(*game, "frames 1"), "ok");
  EXPECT_EQ(ask(*game, "click LogoutConfirmButton"), "ok");
  EXPECT_EQ(ask(*game, "until AnonymousSignInButton"), "ok");
  waitForButtons(*game);
  EXPECT_EQ(ask(*game, "pref SavedLogin"), "none");
  quit(*game);
}

}  // namespace
}  // namespace tivrel::testing
