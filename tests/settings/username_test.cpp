// The in-place username edit against the real service: a valid name is shown dimmed with the
// loader until the service has stored it; a refused save puts the current name back.
#include "Scripts/FirebaseHandler.h"
#include "tests/settings/settings_screen_fixture.h"

namespace tivrel::testing {
namespace {

class UsernameEditTest : public SettingsScreenTest {
 protected:
  /// Types `name` over the whole field, as a player editing the name does, and ends the edit;
  /// the box shows the valid look of the theme ("Light" or "Dark") while it is typed.
  void typeAndLeave(const std::string& name, const std::string& theme = "Light") {
    InputField& field = usernameField();
    field.focus();
    frame();
    field.selectAll();
    field.typeText(name);
    EXPECT_EQ(spriteOf("EditUsername"), "Images/SplashScreen/" + theme + "/enterUsernameGreen");
    field.unfocus();
  }
  float opacity() const { return themed("EditUsername").getComponent<GroupOpacity>()->alpha(); }
};

TEST_F(UsernameEditTest, AValidNameIsDimmedWithTheLoaderUntilTheServiceHasStoredIt) {
  openSettings("dark");
  typeAndLeave("נועה7", "Dark");
  stepUntil([&] { return isShown("UsernameSavingLoader"); });
  EXPECT_FLOAT_EQ(opacity(), 0.4f);
  EXPECT_EQ(user().username, "דנה");
  stepUntil([&] { return !settings().isEditingUsername; });
  EXPECT_EQ(user().username, "נועה7");
  EXPECT_FALSE(isShown("UsernameSavingLoader"));
  EXPECT_FLOAT_EQ(opacity(), 1.0f);
  EXPECT_EQ(spriteOf("EditUsername"), "Images/SettingsScene/Dark/editUsernameBlack")
      << "the dark theme's box at rest";
  const auto stored = backend_->getUsernameById(user().id);
  stepUntil([&] { return stored.done(); });
  ASSERT_TRUE(stored.result().ok());
  EXPECT_EQ(stored.result().value(), "נועה7");
}

TEST_F(UsernameEditTest, ARefusedSavePutsTheCurrentNameBackAndFreesTheTheme) {
  openSettings("light", /*signedIn=*/false);
  typeAndLeave("נועה7");
  stepUntil([&] { return !settings().isEditingUsername; });
  EXPECT_EQ(usernameField().text(), "דנה");
  EXPECT_EQ(user().username, "דנה");
  EXPECT_FALSE(isShown("UsernameSavingLoader"));
  EXPECT_FLOAT_EQ(opacity(), 1.0f);
  EXPECT_EQ(spriteOf("EditUsername"), "Images/SettingsScene/Light/editUsernameBlack");
  EXPECT_TRUE(log_.contains(LogLevel::Error, "[SettingsHandler] Saving the username failed: "));
  changeTheme();
  EXPECT_TRUE(settings().Dark->activeSelf());
}

TEST_F(UsernameEditTest, AnInvalidNameIsNotSaved) {
  openSettings("light");
  InputField& field = usernameField();
  field.focus();
  frame();
  field.selectAll();
  field.typeText("ab");
  EXPECT_EQ(spriteOf("EditUsername"), "Images/SplashScreen/Light/enterUsernameYellow");
  field.unfocus();
  stepUntil([&] { return !settings().isEditingUsername; });
  EXPECT_EQ(field.text(), "דנה");
  EXPECT_EQ(user().username, "דנה");
  EXPECT_FALSE(isShown("UsernameSavingLoader"));
  EXPECT_EQ(spriteOf("EditUsername"), "Images/SettingsScene/Light/editUsernameBlack");
}

}  // namespace
}  // namespace tivrel::testing
