// What the main screen does when it opens: the theme, the music, the information popup on the
// very first run and the banner on every other start and when that popup is closed.
#include <gtest/gtest.h>

#include "Scripts/AppHandler.h"
#include "Scripts/Functions.h"
#include "Scripts/MusicHandler.h"
#include "tests/mainscreen/main_screen_fixture.h"

namespace tivrel::testing {
namespace {

class StartTest : public MainScreenTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StartTest, ShowsItsThemeRootAndChoosesTheHomeMusic) {
  openScene(GetParam());
  const bool dark = std::string(GetParam()) == "dark";
  EXPECT_EQ(shell().isDarkModeEnabled(), dark);
  ASSERT_NE(engine_->findByName(dark ? "Dark" : "Light"), nullptr);
  EXPECT_EQ(engine_->findByName(dark ? "Light" : "Dark"), nullptr);
  EXPECT_EQ(engine_->findWithTag("Music")->getComponent<MusicHandler>()->currentMusic, "home");
  EXPECT_EQ(handler().user, user_);
  EXPECT_EQ(handler().NewGameButton.get(), &themed("NewGameButton"));
}

TEST_P(StartTest, FirstRunShowsTheInformationPopupAndClosingItShowsTheBanner) {
  openScene(GetParam());
  EXPECT_TRUE(isShown("InfoPopup"));
  EXPECT_EQ(bannerLoads(), 0);
  click("InfoCloseButton");
  EXPECT_FALSE(isShown("InfoPopup"));
  EXPECT_EQ(bannerLoads(), 1);
  ASSERT_EQ(kit_->bannerViews.size(), 1u);
  EXPECT_EQ(kit_->bannerViews[0]->position, ads::AdPosition::Bottom);

  // Every later start: the banner, and no popup.
  reopenScene();
  EXPECT_FALSE(isShown("InfoPopup"));
  EXPECT_EQ(bannerLoads(), 2);
  EXPECT_EQ(kit_->bannerViews.size(), 1u);
}

TEST_P(StartTest, ContentColumnIsPaddedBelowTheSafeArea) {
  openScene(GetParam());
  screen::setSafeAreaTop(80);
  auto* column = themed("ObjectGroup").getComponent<VerticalLayout>();
  ASSERT_NE(column, nullptr);
  const int before = column->padding().top;
  const float firstChildHeight = themed("ObjectGroup").child(0)->rect().sizeDelta().y;
  // The padding routine the shell starts for the shown root's "ObjectGroup" (the shell's own
  // component stays off in these tests, so the screen runs it).
  handler().startRoutine(Functions::AdjustForSafeArea(column, 0, false));
  frame();
  screen::setSafeAreaTop(0);
  // The inset in layout units (one pixel each on the reference screen) and half the first row.
  EXPECT_EQ(column->padding().top, before + 80 + static_cast<int>(firstChildHeight / 2));
}

INSTANTIATE_TEST_SUITE_P(Themes, StartTest, ::testing::Values("light", "dark"));

}  // namespace
}  // namespace tivrel::testing
