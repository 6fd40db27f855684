// Where the main screen's buttons lead: the new-game button opens the game scene at once, or
// only after a rewarded advertisement when the day's second game is due one; the previous-game
// button chooses the finished game first.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/preferences.h"
#include "tests/mainscreen/main_screen_fixture.h"

namespace tivrel::testing {
namespace {

class NavigationTest : public MainScreenTest {};

TEST_F(NavigationTest, NewGameButtonOpensTheGameSceneAtOnceWhenNoAdvertisementIsDue) {
  openScene();
  click("InfoCloseButton");
  click("NewGameButton");
  frame();
  EXPECT_EQ(engine_->sceneName(), "GameScene");
  EXPECT_TRUE(kit_->rewardedAds.empty() || !kit_->rewardedAds.back()->shown);
}

TEST_F(NavigationTest, SecondGameOpensOnlyAfterTheRewardedAdvertisementGrantsItsReward) {
  user_->games.solo.GameStatus = GameStatus::WIN;
  user_->games.ad.GameStatus = GameStatus::NOT_STARTED;
  openScene();
  click("InfoCloseButton");
  click("NewGameButton");
  frame();
  EXPECT_EQ(engine_->sceneName(), "MainScene");
  ASSERT_FALSE(kit_->rewardedAds.empty());
  auto shownAd = std::find_if(kit_->rewardedAds.begin(), kit_->rewardedAds.end(),
                              [](const auto& ad) { return ad->shown; });
  ASSERT_NE(shownAd, kit_->rewardedAds.end());
  (*shownAd)->finish(1);
  frame();
  frame();
  EXPECT_EQ(engine_->sceneName(), "GameScene");
}

TEST_F(NavigationTest, PreviousGameButtonChoosesTheFinishedGameAndOpensItWithoutAnAdvertisement) {
  user_->games.solo.GameStatus = GameStatus::WIN;
  user_->games.ad.GameStatus = GameStatus::NOT_STARTED;
  openScene();
  click("InfoCloseButton");
  click("PreviousGameButton");
  EXPECT_EQ(preferences::getString("showGame"), "solo");
  frame();
  EXPECT_EQ(engine_->sceneName(), "GameScene");
}

}  // namespace
}  // namespace tivrel::testing
