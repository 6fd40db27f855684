// Which of the countdown, the previous-game button and the new-game button the main screen
// shows for each state of today's two games, and the button's new-or-continue look.
#include <gtest/gtest.h>

#include "tests/mainscreen/main_screen_fixture.h"

namespace tivrel::testing {
namespace {

using S = GameStatus;

class TimerViewTest : public MainScreenTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TimerViewTest, EveryRowOfTheTableSetsTheViewAndTheStatus) {
  openScene(GetParam());
  struct Case {
    S solo, ad;
    bool previous;
    int newGame;  // 1 shown, 0 hidden, -1 left as it was
    bool timer;
    int status;  // -1 left as it was
  };
  const Case cases[] = {
      // The solo game is over and the ad game is still open.
      {S::WIN, S::NOT_STARTED, true, -1, false, -1},
      {S::LOSE_REVEALED, S::NORMAL_PLAYABLE, true, -1, false, -1},
      {S::BLOCKED, S::TWO_MORE_TRIES_PLAYABLE, true, -1, false, -1},
      {S::WIN, S::LOSE, true, -1, false, -1},
      // The ad game is won or revealed: the countdown.
      {S::WIN, S::WIN, true, 0, true, 2},
      {S::LOSE_REVEALED, S::LOSE_REVEALED, true, 0, true, 2},
      // Anything else: the new-game button alone.
      {S::NOT_STARTED, S::BLOCKED, false, 1, false, -1},
      {S::NORMAL_PLAYABLE, S::BLOCKED, false, 1, false, -1},
      {S::LOSE, S::BLOCKED, false, 1, false, -1},
      {S::WIN, S::BLOCKED, false, 1, false, -1},
      {S::LOSE_REVEALED, S::BLOCKED, false, 1, false, -1},
      {S::NOT_STARTED, S::WIN, true, 0, true, 2},
  };
  for (const Case& c : cases) {
    for (const bool newGameBefore : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "solo " << int(c.solo) << ", ad " << int(c.ad)
                                        << ", new-game button shown before: " << newGameBefore);
      user_->games.solo.GameStatus = c.solo;
      user_->games.ad.GameStatus = c.ad;
      themed("NewGameButton").setActive(newGameBefore);
      themed("PreviousGameButton").setActive(!c.previous);
      themed("TimerView").setActive(!c.timer);
      handler().buttonStatus = 1;
      MainHandlerTestAccess::HandleTimerView(handler());
      EXPECT_EQ(isShown("PreviousGameButton"), c.previous);
      EXPECT_EQ(isShown("NewGameButton"), c.newGame < 0 ? newGameBefore : c.newGame == 1);
      EXPECT_EQ(isShown("TimerView"), c.timer);
      EXPECT_EQ(handler().buttonStatus, c.status < 0 ? 1 : c.status);
      // The other theme's copies are never touched.
      const std::string other = std::string(GetParam()) == "dark" ? "Light" : "Dark";
      EXPECT_FALSE(engine_->findByName(other));
    }
  }
}

TEST_P(TimerViewTest, NewGameButtonShowsTheContinueSpriteOnlyWhileAGameIsInProgress) {
  const std::string theme = std::string(GetParam()) == "dark" ? "Dark" : "Light";
  struct Case {
    S solo, ad;
    const char* sprite;
    int status;
  };
  const Case cases[] = {
      {S::NOT_STARTED, S::BLOCKED, "newGameButton", 0},
      {S::NORMAL_PLAYABLE, S::BLOCKED, "continueGameButton", 1},
      {S::TWO_MORE_TRIES_PLAYABLE, S::BLOCKED, "continueGameButton", 1},
      {S::LOSE, S::BLOCKED, "continueGameButton", 1},
      {S::WIN, S::NOT_STARTED, "newGameButton", 0},
      {S::WIN, S::NORMAL_PLAYABLE, "continueGameButton", 1},
      {S::LOSE_REVEALED, S::LOSE, "continueGameButton", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "solo " << int(c.solo) << ", ad " << int(c.ad));
    user_->games.solo.GameStatus = c.solo;
    user_->games.ad.GameStatus = c.ad;
    if (engine_->findByName("MainHandler"))
      reopenScene();
    else
      openScene(GetParam());
    EXPECT_EQ(shown("NewGameButton").getComponent<Image>()->sprite(),
              "Images/MainScene/" + theme + "/" + c.sprite);
    EXPECT_EQ(handler().buttonStatus, c.status);
  }
  // A finished solo game with the ad game not yet opened offers the finished one again.
  EXPECT_TRUE(isShown("PreviousGameButton"));
  EXPECT_FALSE(isShown("TimerView"));
}

INSTANTIATE_TEST_SUITE_P(Themes, TimerViewTest, ::testing::Values("light", "dark"));

}  // namespace
}  // namespace tivrel::testing
