// The countdown as the scene's digit boxes show it once both of today's games are finished,
// and the new day bringing the new-game button back without reloading the screen.
#include <gtest/gtest.h>

#include "tests/mainscreen/main_screen_fixture.h"
#include "tests/model/TestTime.h"

namespace tivrel::testing {
namespace {

using testtime::utc;

class CountdownViewTest : public MainScreenTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void finishBothGames() {
    user_->games.solo.GameStatus = GameStatus::WIN;
    user_->games.ad.GameStatus = GameStatus::LOSE_REVEALED;
  }
};

TEST_P(CountdownViewTest, DigitBoxesShowHoursAndMinutesToIsraelMidnight) {
  finishBothGames();
  openScene(GetParam());
  // Frames do not move the clock here, so each frame reads exactly the time set.
  clock_->setFrameStep(0);
  struct Case {
    UtcTime now;  // winter: the Israel clock is two hours ahead
    const char* shown;
  };
  const Case cases[] = {
      {utc(2026, 1, 5, 19, 15, 30), "0245"},
      {utc(2026, 1, 5, 20, 0, 30), "0200"},
      {utc(2026, 1, 5, 21, 59, 59), "0001"},
      {utc(2026, 1, 5, 22, 0, 30), "2400"},
      // The day string changes at 21:00 UTC, 23:00 on the Israel clock.
      {utc(2026, 1, 5, 21, 0, 0), "0101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    setUtcNow(c.now);
    frame();
    EXPECT_EQ(countdown(), c.shown);
  }
  EXPECT_TRUE(isShown("TimerView"));
  EXPECT_FALSE(isShown("NewGameButton"));
  EXPECT_EQ(handler().buttonStatus, 2);
}

TEST_P(CountdownViewTest, NewDayReplacesTheCountdownWithTheNewGameButton) {
  const std::string theme = std::string(GetParam()) == "dark" ? "Dark" : "Light";
  finishBothGames();
  openScene(GetParam());
  setUtcNow(utc(2026, 1, 5, 20, 59, 0));
  frame();
  EXPECT_EQ(countdown(), "0101");
  // The shell starts the new day: fresh games in the same user record.
  user_->games = Games{};
  frame();
  EXPECT_TRUE(isShown("NewGameButton"));
  EXPECT_FALSE(isShown("TimerView"));
  EXPECT_FALSE(isShown("PreviousGameButton"));
  EXPECT_EQ(handler().buttonStatus, 0);
  EXPECT_EQ(shown("NewGameButton").getComponent<Image>()->sprite(),
            "Images/MainScene/" + theme + "/newGameButton");
  // The digits stop while the new-game button shows.
  setUtcNow(utc(2026, 1, 5, 21, 30, 0));
  frame();
  EXPECT_EQ(countdown(), "0101");
}

INSTANTIATE_TEST_SUITE_P(Themes, CountdownViewTest, ::testing::Values("light", "dark"));

}  // namespace
}  // namespace tivrel::testing
