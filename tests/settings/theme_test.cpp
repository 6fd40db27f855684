// The theme switch: each theme's layout is padded below the notch once per visit, the typed
// name follows into the other theme, and nothing changes while a username edit is open.
#include "Scripts/AppHandler.h"
#include "platform/preferences.h"
#include "tests/settings/settings_screen_fixture.h"

namespace tivrel::testing {
namespace {

// The shell's own tick is off here, so its padding routine does not run; what the screen
// decides is whether it asks the shell for the padding, which marks the safe area handled.
TEST_F(SettingsScreenTest, SwitchingTwiceEachWayPadsEachThemeOnlyAtItsFirstShowing) {
  openSettings("light");
  std::vector<bool> padded;
  std::vector<std::string> modes;
  for (int i = 0; i < 4; ++i) {
    shell().safeAreaFixed = false;
    changeTheme();
    padded.push_back(shell().safeAreaFixed);
    modes.push_back(preferences::getString("ColorMode"));
  }
  EXPECT_EQ(padded, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(modes, (std::vector<std::string>{"dark", "light", "dark", "light"}));
  EXPECT_TRUE(settings().didAdjustSafeArea.at("Light"));
  EXPECT_TRUE(settings().didAdjustSafeArea.at("Dark"));
}

// Every setting and both account buttons stay above the advertising banner, in both themes:
// the screen does not scroll, so a control under the banner cannot be reached.
class BannerClearanceTest : public SettingsScreenTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(BannerClearanceTest, EveryControlLiesAboveTheBanner) {
  openSettings(GetParam());
  const float bannerTop = shown("BannerSpace").rect().worldCorners()[1].y;
  for (const char* name : {"PaletteSwitch", "LogoutButton", "DeleteAccountButton"})
    EXPECT_GE(shown(name).rect().worldCorners()[0].y, bannerTop) << name;
}

INSTANTIATE_TEST_SUITE_P(Themes, BannerClearanceTest, ::testing::Values("light", "dark"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(SettingsScreenTest, TheTypedNameFollowsIntoTheOtherTheme) {
  openSettings("light");
  usernameField().setText("נועה");
  changeTheme();
  EXPECT_EQ(preferences::getString("ColorMode"), "dark");
  EXPECT_TRUE(isShown("UsernameInput"));
  EXPECT_EQ(usernameField().text(), "נועה");
}

TEST_F(SettingsScreenTest, TheThemeStaysWhileAUsernameEditIsOpen) {
  openSettings("light");
  usernameField().focus();
  frame();
  ASSERT_TRUE(settings().isEditingUsername);
  settings().changeColorMode();
  EXPECT_EQ(preferences::getString("ColorMode"), "light");
  EXPECT_TRUE(settings().Light->activeSelf());
  EXPECT_FALSE(settings().Dark->activeSelf());
  EXPECT_EQ(settings().theme, Theme::LIGHT);
}

}  // namespace
}  // namespace tivrel::testing
