// The settings screen's commands through the router: the theme switch and the music switch,
// with the clicks each asks for. The settings scene has no effects player of its own here, so
// every click asked for leaves one warning line, whether or not the effects are muted.
#include "Scripts/UiHandler.h"
#include "platform/preferences.h"
#include "tests/backend/backend_fixture.h"
#include "tests/settings/settings_screen_fixture.h"

namespace tivrel::testing {
namespace {

struct SettingsCommand {
  const char* name;
  void (UiHandler::*command)();
  bool mutedBefore;
  /// Clicks asked for: the router's own and, when the music is turned on, the switch's.
  std::size_t clicks;
  bool mutedAfter;
  const char* colorModeAfter;
  /// The music switch's sprite afterwards, in the theme then shown.
  const char* switchSprite;
};

class SettingsCommandTest : public SettingsScreenTest,
                            public ::testing::WithParamInterface<SettingsCommand> {
 protected:
  UiHandler& router() const {
    UiHandler* router = shown("UI").getComponent<UiHandler>();
    if (!router) throw std::runtime_error("no router on \"UI\"");
    return *router;
  }
};

TEST_P(SettingsCommandTest, ChangesTheScreenAndAsksForItsClicks) {
  const SettingsCommand& c = GetParam();
  if (c.mutedBefore) preferences::setInt("muteMusic", 1);
  openSettings("light", false);
  LogLines lines;
  (router().*c.command)();
  colorMode_ = preferences::getString("ColorMode");
  EXPECT_EQ(lines
                .starting(LogLevel::Warning,
                          "No effects player named \"SoundHandler\" to play "
                          "\"pop\"")
                .size(),
            c.clicks);
  EXPECT_EQ(preferences::getInt("muteMusic") == 1, c.mutedAfter);
  EXPECT_EQ(colorMode_, c.colorModeAfter);
  EXPECT_EQ(spriteOf("MusicSwitch"), c.switchSprite);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SettingsCommandTest,
    ::testing::Values(SettingsCommand{"changeColorMode", &UiHandler::changeColorMode, false, 1,
                                      false, "dark", "Images/SettingsScene/Dark/switchOn"},
                      SettingsCommand{"muteMusic", &UiHandler::muteMusic, false, 0, true, "light",
                                      "Images/SettingsScene/Light/switchOff"},
                      SettingsCommand{"unmuteMusic", &UiHandler::unmuteMusic, true, 2, false,
                                      "light", "Images/SettingsScene/Light/switchOn"}),
    [](const auto& info) { return std::string(info.param.name); });

/// The router's edit-box command, in the theme shown.
class EditUsernameCommandTest : public SettingsScreenTest,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(EditUsernameCommandTest, GivesTheShownEditBoxItsEditingLook) {
  openSettings(GetParam(), false);
  const std::string folder = std::string(GetParam()) == "dark" ? "Dark" : "Light";
  ASSERT_EQ(spriteOf("EditUsername"), "Images/SettingsScene/" + folder + "/editUsernameBlack");
  UiHandler* router = shown("UI").getComponent<UiHandler>();
  ASSERT_NE(router, nullptr);
  router->startEditUsername();
  EXPECT_EQ(spriteOf("EditUsername"), "Images/SplashScreen/" + folder + "/enterUsernameGreen");
}

INSTANTIATE_TEST_SUITE_P(Themes, EditUsernameCommandTest, ::testing::Values("light", "dark"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace tivrel::testing
