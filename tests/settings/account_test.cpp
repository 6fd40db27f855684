// Leaving the screen: the confirmation popups open and close in each theme, a confirmed log-out
// or account deletion returns to the sign-in scene at once, and home leads to the main scene.
#include "Scripts/AppHandler.h"
#include "platform/preferences.h"
#include "tests/settings/settings_screen_fixture.h"

namespace tivrel::testing {
namespace {

struct Confirmation {
  const char* theme;
  const char* openButton;
  const char* popup;
};

class ConfirmationTest : public SettingsScreenTest,
                         public ::testing::WithParamInterface<Confirmation> {};

TEST_P(ConfirmationTest, OpensOverTheScreenAndCloses) {
  const Confirmation& c = GetParam();
  openSettings(c.theme);
  EXPECT_FALSE(isShown(c.popup));
  click(c.openButton);
  EXPECT_TRUE(isShown(c.popup));
  click("CloseButton");
  EXPECT_FALSE(isShown(c.popup));
}

INSTANTIATE_TEST_SUITE_P(
    Popups, ConfirmationTest,
    ::testing::Values(Confirmation{"light", "LogoutButton", "LogoutConfirmPopup"},
                      Confirmation{"dark", "LogoutButton", "LogoutConfirmPopup"},
                      Confirmation{"light", "DeleteAccountButton", "DeleteAccountConfirmPopup"},
                      Confirmation{"dark", "DeleteAccountButton", "DeleteAccountConfirmPopup"}));

struct Departure {
  const char* name;
  const char* openButton;
  const char* confirmButton;
};

class DepartureTest : public SettingsScreenTest, public ::testing::WithParamInterface<Departure> {};

// Neither waits for the backend: the user is dropped and the sign-in scene comes next frame.
TEST_P(DepartureTest, ReturnsToTheSignInSceneAtOnceWithoutTheSavedLogin) {
  openSettings("light");
  preferences::setString("SavedLogin", "{}");
  preferences::setString("AppleUserId", "apple");
  click(GetParam().openButton);
  click(GetParam().confirmButton);
  EXPECT_EQ(shell().user, nullptr);
  for (const char* key : {"SavedLogin", "AppleUserId", "AppleIDToken"})
    EXPECT_FALSE(preferences::has(key)) << key;
  frame();
  EXPECT_EQ(engine_->sceneName(), "SplashScreen");
}

INSTANTIATE_TEST_SUITE_P(Confirmed, DepartureTest,
                         ::testing::Values(Departure{"LogOut", "LogoutButton",
                                                     "LogoutConfirmButton"},
                                           Departure{"DeleteAccount", "DeleteAccountButton",
                                                     "DeleteAccountConfirmButton"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsScreenTest, TheHomeButtonReturnsToTheMainScene) {
  openSettings("dark");
  click("HomeButton");
  frame();
  EXPECT_EQ(engine_->sceneName(), "MainScene");
}

}  // namespace
}  // namespace tivrel::testing
