// The stored colour theme and how it shows one of a screen's two roots.
#include <optional>

#include "Scripts/AppHandler.h"
#include "tests/scripts_theme/scripts_fixture.h"

namespace tivrel {

// Reaches the shell's private theme step, which only its initialisation sequence calls.
struct AppHandlerTestAccess {
  // Selects the overload without arguments, which works on the shell's own Light and Dark fields.
  // The overload that takes two roots is called directly by the tests.
  static void handleDarkMode(AppHandler& shell) { shell.HandleDarkMode(); }
};

namespace testing {
namespace {

class ThemeTest : public ScriptsTest {
 protected:
  // The two roots are not assigned to the shell's fields here; a test passes them as arguments or
  // sets the fields itself.
  void SetUp() override {
    ScriptsTest::SetUp();
    shell_ = make("AppHandler", nullptr, "AppHandler")->addComponent<AppHandler>();
    light_ = make("Light");
    dark_ = make("Dark");
  }

  // Sets a known starting state, so that a test can tell a root that was switched from one that
  // was left alone.
  void setShown(bool lightShown, bool darkShown) {
    light_->setActive(lightShown);
    dark_->setActive(darkShown);
  }

  AppHandler* shell_ = nullptr;
  Object* light_ = nullptr;
  Object* dark_ = nullptr;
};

// The comparison is exact, with no trimming and no change of case; anything else, including an
// absent key, means light.
TEST_F(ThemeTest, OnlyTheExactTextDarkSelectsTheDarkTheme) {
  struct Case {
    const char* label;
    std::optional<std::string> text;  // none: the key is absent
    bool dark;
  };
  const Case cases[] = {
      {"dark", "dark", true},    {"capital D", "Dark", false}, {"missing", std::nullopt, false},
      {"light", "light", false}, {"empty", "", false},         {"padded", " dark", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The store keeps its value from row to row, so the absent case has to remove the key.
    // Otherwise the "missing" row would only test the previous row's "Dark" again.
    if (c.text)
      preferences::setString("ColorMode", *c.text);
    else
      preferences::remove("ColorMode");
    EXPECT_EQ(shell_->isDarkModeEnabled(), c.dark);
    EXPECT_EQ(shell_->getColorTheme(), c.dark ? Theme::DARK : Theme::LIGHT);
  }
}

// A number under the same key is not taken as text, so even 1, the value of Theme::DARK, does not
// select the dark theme.
TEST_F(ThemeTest, AnIntegerColorModeMeansLight) {
  preferences::setInt("ColorMode", 1);
  EXPECT_FALSE(shell_->isDarkModeEnabled());
}

// The shell holds no copy of the theme, so a changed preference counts from the next question on.
TEST_F(ThemeTest, TheThemeIsReadAgainAtEveryUse) {
  preferences::setString("ColorMode", "dark");
  EXPECT_EQ(shell_->getColorTheme(), Theme::DARK);
  preferences::setString("ColorMode", "light");
  EXPECT_EQ(shell_->getColorTheme(), Theme::LIGHT);
}

// Fixes the numeric values, so reordering the enumerators or inserting one in front fails here.
TEST_F(ThemeTest, TheEnumerationHasTheStoredNumbers) {
  EXPECT_EQ(static_cast<int>(Theme::LIGHT), 0);
  EXPECT_EQ(static_cast<int>(Theme::DARK), 1);
}

// The result depends on the stored text alone. The rows start from both roots shown, one shown or
// none shown, and each must end with exactly one shown; "Dark" with a capital ends with the light
// root.
TEST_F(ThemeTest, HandleDarkModeWithRootsShowsTheStoredThemeWhateverWasShown) {
  struct Case {
    const char* mode;
    bool lightBefore, darkBefore;
  };
  const Case cases[] = {{"dark", true, true},
                        {"dark", true, false},
                        {"light", false, true},
                        {"light", false, false},
                        {"Dark", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.lightBefore) + "/" +
                 std::to_string(c.darkBefore));
    preferences::setString("ColorMode", c.mode);
    setShown(c.lightBefore, c.darkBefore);
    shell_->HandleDarkMode(light_, dark_);
    const bool dark = std::string(c.mode) == "dark";
    EXPECT_EQ(light_->activeSelf(), !dark);
    EXPECT_EQ(dark_->activeSelf(), dark);
  }
}

TEST_F(ThemeTest, ChangeToDarkAndLightModeSwitchBothRootsAndTolerateAMissingOne) {
  setShown(true, false);
  shell_->changeToDarkMode(light_, dark_);
  EXPECT_FALSE(light_->activeSelf());
  EXPECT_TRUE(dark_->activeSelf());
  shell_->changeToLightMode(light_, dark_);
  EXPECT_TRUE(light_->activeSelf());
  EXPECT_FALSE(dark_->activeSelf());

  // dark_ is hidden at this point, so the call has to show it even though its partner is null.
  shell_->changeToDarkMode(nullptr, dark_);
  EXPECT_TRUE(dark_->activeSelf());
  shell_->changeToLightMode(light_, nullptr);
  EXPECT_TRUE(light_->activeSelf());
}

// Unlike the overload that takes the roots, this step acts only when the theme is dark. In light
// mode a screen that shows just its dark root keeps it, as the first row says, and two visible
// roots both stay visible.
TEST_F(ThemeTest, TheShellsOwnStepSwitchesToDarkButLeavesBothRootsAloneInLightMode) {
  // The step takes no arguments and finds its roots through these fields, so they must be set
  // before it is called.
  shell_->Light = light_;
  shell_->Dark = dark_;
  struct Case {
    const char* mode;
    bool lightBefore, darkBefore;
    bool lightAfter, darkAfter;
  };
  const Case cases[] = {
      {"light", false, true, false, true},
      {"light", true, true, true, true},
      {"dark", true, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    preferences::setString("ColorMode", c.mode);
    setShown(c.lightBefore, c.darkBefore);
    AppHandlerTestAccess::handleDarkMode(*shell_);
    EXPECT_EQ(light_->activeSelf(), c.lightAfter);
    EXPECT_EQ(dark_->activeSelf(), c.darkAfter);
  }
}

}  // namespace
}  // namespace testing
}  // namespace tivrel
