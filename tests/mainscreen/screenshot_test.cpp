// Pictures of the main screen in each theme, with the new-game button, with the countdown and
// with the profile popup open, saved for a look (TIVREL_SCREENSHOT_DIR chooses the folder).
#include <gtest/gtest.h>

#include "tests/mainscreen/main_screen_fixture.h"
#include "tests/model/TestTime.h"

namespace tivrel::testing {
namespace {

class ScreenshotTest : public MainScreenTest, public ::testing::WithParamInterface<const char*> {
 protected:
  /// The theme's background colour at the screen's top-left corner.
  void expectBackground(const RgbImage& shot) {
    ASSERT_FALSE(shot.pixels.empty());
    const int expected = std::string(GetParam()) == "dark" ? 0x12 : 0xFF;
    EXPECT_EQ(shot.pixels[0], expected);
  }
};

TEST_P(ScreenshotTest, MainScreenWithTheNewGameButton) {
  openScene(GetParam());
  click("InfoCloseButton");
  expectBackground(screenshot(std::string("MainScene-") + GetParam() + "-newgame"));
  EXPECT_TRUE(isShown("NewGameButton"));
}

TEST_P(ScreenshotTest, MainScreenWithTheCountdown) {
  user_->games.solo.GameStatus = GameStatus::WIN;
  user_->games.ad.GameStatus = GameStatus::WIN;
  openScene(GetParam());
  click("InfoCloseButton");
  setUtcNow(testtime::utc(2026, 1, 5, 19, 15, 30));
  expectBackground(screenshot(std::string("MainScene-") + GetParam() + "-countdown"));
  EXPECT_EQ(countdown(), "0245");
}

TEST_P(ScreenshotTest, ProfilePopup) {
  user_->winCount = 17;
  user_->comboCount = 4;
  openScene(GetParam());
  click("InfoCloseButton");
  click("ProfileButton");
  const RgbImage shot = screenshot(std::string("MainScene-") + GetParam() + "-profile");
  ASSERT_FALSE(shot.pixels.empty());
  // The dimmed backdrop darkens the corner to half the background.
  const int background = std::string(GetParam()) == "dark" ? 0x12 : 0xFF;
  EXPECT_NEAR(shot.pixels[0], background / 2, 2);
}

TEST_P(ScreenshotTest, InformationPopup) {
  openScene(GetParam());
  const RgbImage shot = screenshot(std::string("MainScene-") + GetParam() + "-info");
  ASSERT_FALSE(shot.pixels.empty());
  EXPECT_TRUE(isShown("InfoPopup"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ScreenshotTest, ::testing::Values("light", "dark"));

}  // namespace
}  // namespace tivrel::testing
