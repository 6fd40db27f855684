// The music switch: its look follows the music in both themes, each click turns the music to
// the opposite of what it shows, and it never carries more than one action.
#include "Scripts/MusicHandler.h"
#include "platform/preferences.h"
#include "tests/settings/settings_screen_fixture.h"

namespace tivrel::testing {
namespace {

class MusicSwitchTest : public SettingsScreenTest,
                        public ::testing::WithParamInterface<std::string> {
 protected:
  // Follows the theme shown now, not the test parameter: with "dark" and "Off" it gives
  // "Images/SettingsScene/Dark/switchOff".
  std::string switchSprite(const std::string& state) const {
    return "Images/SettingsScene/" + std::string(colorMode_ == "dark" ? "Dark" : "Light") +
           "/switch" + state;
  }
  // Adds the scene's own bindings to the listeners attached in code. One click runs them all, so a
  // total of two would mean that an old action was left beside its replacement.
  std::size_t actions() const {
    const Button* button = themed("MusicSwitch").getComponent<Button>();
    return button->bindings().size() + button->listenerCount();
  }
  // Only a stored 1 counts as muted.
  bool muted() const { return preferences::getInt("muteMusic") == 1; }
};

TEST_P(MusicSwitchTest, AMutedStartShowsOffAndEveryClickTurnsTheMusicOver) {
  // Must be stored before the scene opens, because the first look checked below comes from it.
  preferences::setInt("muteMusic", 1);
  openSettings(GetParam());
  EXPECT_EQ(spriteOf("MusicSwitch"), switchSprite("Off"));
  EXPECT_EQ(actions(), 1u);
  // From the muted start the clicks give on, off, on, so muteMusic is 1 only after the second. The
  // action count is checked again each time because a click may swap the action.
  for (const bool on : {true, false, true}) {
    click("MusicSwitch");
    EXPECT_EQ(spriteOf("MusicSwitch"), switchSprite(on ? "On" : "Off"));
    EXPECT_EQ(muted(), !on);
    EXPECT_EQ(actions(), 1u);
  }
}

TEST_P(MusicSwitchTest, APlayingStartKeepsTheScenesMuteBinding) {
  openSettings(GetParam());
  EXPECT_EQ(spriteOf("MusicSwitch"), switchSprite("On"));
  const Button* button = themed("MusicSwitch").getComponent<Button>();
  EXPECT_EQ(button->bindings(),
            (std::vector<CommandBinding>{{"UI", "UiHandler", "muteMusic", ""}}));
  // Together with the single binding above this shows the scene's action was left in place, which
  // a total of one alone would not tell apart from a replacement.
  EXPECT_EQ(button->listenerCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Themes, MusicSwitchTest, ::testing::Values("light", "dark"));

// The mute happens while the dark switch is hidden, so that switch has to pick up the state when
// its theme is shown, and its next click has to unmute.
TEST_F(SettingsScreenTest, MutingInTheLightThemeShowsTheDarkSwitchOff) {
  openSettings("light");
  settings().toggleMusic(false);
  changeTheme();
  EXPECT_EQ(spriteOf("MusicSwitch"), "Images/SettingsScene/Dark/switchOff");
  click("MusicSwitch");
  EXPECT_EQ(spriteOf("MusicSwitch"), "Images/SettingsScene/Dark/switchOn");
  EXPECT_NE(preferences::getInt("muteMusic"), 1);
}

}  // namespace
}  // namespace tivrel::testing

// The "reduce motion" switch: off until chosen, each click turns the stored choice over, and
// both themes' switches show it.
namespace tivrel::testing {
namespace {

class ReduceMotionSwitchTest : public SettingsScreenTest,
                               public ::testing::WithParamInterface<std::string> {};

TEST_P(ReduceMotionSwitchTest, EachClickTurnsTheStoredChoiceOverInBothThemes) {
  openSettings(GetParam());
  const std::string folder = GetParam() == "dark" ? "Dark" : "Light";
  EXPECT_EQ(spriteOf("ReduceMotionSwitch"), "Images/SettingsScene/" + folder + "/switchOff");
  // Opening the screen must not store a choice: off here means the key is absent, not a saved 0.
  EXPECT_FALSE(preferences::has("reduceMotion"));
  for (const bool reduced : {true, false}) {
    click("ReduceMotionSwitch");
    EXPECT_EQ(preferences::getInt("reduceMotion"), reduced ? 1 : 0);
    EXPECT_EQ(spriteOf("ReduceMotionSwitch"),
              "Images/SettingsScene/" + folder + "/switch" + (reduced ? "On" : "Off"));
  }
  // The loop ended on a stored 0, so this third click turns the choice on before the theme
  // changes.
  click("ReduceMotionSwitch");
  changeTheme();
  // The folder still names the starting theme, so the expected path uses the opposite one: a start
  // in "light" expects "Images/SettingsScene/Dark/switchOn".
  EXPECT_EQ(spriteOf("ReduceMotionSwitch"), std::string("Images/SettingsScene/") +
                                                (folder == "Dark" ? "Light" : "Dark") + "/switchOn")
      << "the other theme's switch shows the choice too";
}

INSTANTIATE_TEST_SUITE_P(Themes, ReduceMotionSwitchTest, ::testing::Values("light", "dark"));

}  // namespace
}  // namespace tivrel::testing
