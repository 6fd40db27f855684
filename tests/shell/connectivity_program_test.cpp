// The real program and the no-internet dialog: a game with its service inside needs no
// network at all, while a remote service that the network cannot reach brings the dialog up
// on every screen of the game's own scenes, in both themes, over everything on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cloud/running_service.h"
#include "tests/shell/player_program_fixture.h"

namespace tivrel::testing {
namespace {

using ConnectivityProgramTest = PlayerProgramTest;

TEST_F(ConnectivityProgramTest, AGameWithItsServiceInsidePlaysWithoutANetwork) {
  auto game = start();
  EXPECT_EQ(ask(*game, "net none"), "ok");
  EXPECT_EQ(ask(*game, "until AnonymousSignInButton"), "ok");
  waitForButtons(*game);
  EXPECT_EQ(ask(*game, "active NoInternetCard"), "false");
  submitUsername(*game, "יעל");
  ASSERT_EQ(ask(*game, "until NewGameButton 20"), "ok");
  EXPECT_EQ(ask(*game, "frames 2"), "ok");
  EXPECT_EQ(ask(*game, "click InfoCloseButton"), "ok");
  EXPECT_EQ(ask(*game, "click NewGameButton"), "ok");
  win(*game, todaysWords().solo);
  EXPECT_EQ(ask(*game, "active NoInternetCard"), "false");
  quit(*game);
}

// The remote service's tests: the program on a service of the test's own.
class RemoteServiceProgramTest : public ShellProgramTest {
 protected:
  std::unique_ptr<Program> startOnTheService() { return start({"--server", service_.baseUrl()}); }
  RunningService service_;
};

TEST_F(RemoteServiceProgramTest, AStartWithoutNetworkShowsTheDialogAndStartsWhenItReturns) {
  auto game = startOnTheService();
  EXPECT_EQ(ask(*game, "net none"), "ok");
  EXPECT_EQ(ask(*game, "frames 30"), "ok");
  EXPECT_EQ(ask(*game, "active NoInternetCard"), "true");
  EXPECT_EQ(ask(*game, "active Loader"), "true");
  EXPECT_EQ(ask(*game, "pref ColorMode"), "none") << "the initialisation waits for the network";
  EXPECT_EQ(ask(*game, "net mobile"), "ok");
  EXPECT_EQ(ask(*game, "frames 2"), "ok");
  EXPECT_EQ(ask(*game, "active NoInternetCard"), "false");
  waitForButtons(*game);
  EXPECT_EQ(ask(*game, "pref ColorMode"), "light");
  quit(*game);
}

struct ScreenCase {
  const char* name;
  const char* theme;                // "Light" or "Dark"
  bool signedIn;                    // false: the sign-in screen
  std::vector<const char*> clicks;  // from the main screen to the screen
  const char* button;               // a button of that screen, covered while the dialog shows
};

class NoInternetOnEveryScreenTest : public RemoteServiceProgramTest,
                                    public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(NoInternetOnEveryScreenTest, ShowsOverTheScreenWhileTheNetworkIsGone) {
  const ScreenCase& c = GetParam();
  std::filesystem::create_directories(dataDir());
  std::ofstream(dataDir() + "/preferences.json")
      << (std::string(c.theme) == "Dark" ? R"({"ColorMode": "dark"})"
                                         : R"({"ColorMode": "light"})");
  auto game = startOnTheService();
  EXPECT_EQ(ask(*game, "net lan"), "ok");
  EXPECT_EQ(ask(*game, "until AnonymousSignInButton"), "ok");
  waitForButtons(*game);
  if (c.signedIn) {
    submitUsername(*game, "מיכל");
    ASSERT_EQ(ask(*game, "until NewGameButton 20"), "ok");
    EXPECT_EQ(ask(*game, "frames 2"), "ok");
    EXPECT_EQ(ask(*game, "click InfoCloseButton"), "ok");
    for (const char* click : c.clicks) {
      EXPECT_EQ(ask(*game, std::string("click ") + click), "ok") << click;
      EXPECT_EQ(ask(*game, std::string("until ") + c.button), "ok");
    }
  }
  EXPECT_EQ(ask(*game, "net none"), "ok");
  EXPECT_EQ(ask(*game, "frames 2"), "ok");
  EXPECT_EQ(ask(*game, "active NoInternetCard"), "true");
  EXPECT_EQ(ask(*game, "sprite NoInternetCard"), std::string("Images/Common/") + c.theme + "/card");
  EXPECT_EQ(ask(*game, "text NoInternetCard").find("אין חיבור לאינטרנט"), 0u);
  EXPECT_EQ(ask(*game, std::string("click ") + c.button).rfind("error:", 0), 0u)
      << "the dialog lies over the screen";
  EXPECT_EQ(ask(*game, "net lan"), "ok");
  EXPECT_EQ(ask(*game, "frames 2"), "ok");
  EXPECT_EQ(ask(*game, "active NoInternetCard"), "false");
  EXPECT_EQ(ask(*game, std::string("click ") + c.button), "ok");
  quit(*game);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, NoInternetOnEveryScreenTest,
    ::testing::Values(ScreenCase{"SignIn", "Light", false, {}, "AnonymousSignInButton"},
                      ScreenCase{"SignInDark", "Dark", false, {}, "AnonymousSignInButton"},
                      ScreenCase{"Main", "Light", true, {}, "SettingsButton"},
                      ScreenCase{"MainDark", "Dark", true, {}, "SettingsButton"},
                      ScreenCase{"Game", "Light", true, {"NewGameButton"}, "HomeButton"},
                      ScreenCase{"GameDark", "Dark", true, {"NewGameButton"}, "HomeButton"},
                      ScreenCase{"Settings", "Light", true, {"SettingsButton"}, "HomeButton"},
                      ScreenCase{"SettingsDark", "Dark", true, {"SettingsButton"}, "HomeButton"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tivrel::testing
