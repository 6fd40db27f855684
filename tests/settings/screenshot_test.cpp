// Pictures of the settings screen in each theme, at rest, with a new picture on the avatar and
// with the account-deletion confirmation open, saved for a look (TIVREL_SCREENSHOT_DIR chooses
// the folder).
#include "platform/motion.h"
#include "tests/settings/settings_screen_fixture.h"

namespace tivrel::testing {
namespace {

class SettingsScreenshotTest : public SettingsScreenTest,
                               public ::testing::WithParamInterface<const char*> {
 protected:
  int background() const { return std::string(GetParam()) == "dark" ? 0x12 : 0xFF; }
  std::string name(const char* what) const {
    return std::string("SettingsScene-") + GetParam() + "-" + what;
  }
};

TEST_P(SettingsScreenshotTest, TheScreenWithTheUsersPicture) {
  openSettings(GetParam());
  picker_->answer = data_.file("picked.png");
  writeFile(*picker_->answer, solidPng(64, 64, 48, 184, 0));
  click("AvatarButton");
  stepUntil([&] { return isShown("ProfileImageContainer") && !isShown("ProfileLoader"); });
  const RgbImage shot = screenshot(name("picture"));
  ASSERT_FALSE(shot.pixels.empty());
  EXPECT_EQ(shot.pixels[0], background());
}

TEST_P(SettingsScreenshotTest, TheDeletionConfirmationDimsTheScreen) {
  openSettings(GetParam());
  screenshot(name("rest"));
  click("DeleteAccountButton");
  stepUntil([] { return motion::running() == 0; });  // the popup fades in
  const RgbImage shot = screenshot(name("delete"));
  ASSERT_FALSE(shot.pixels.empty());
  EXPECT_NEAR(shot.pixels[0], background() / 2, 2);
}

INSTANTIATE_TEST_SUITE_P(Themes, SettingsScreenshotTest, ::testing::Values("light", "dark"));

}  // namespace
}  // namespace tivrel::testing
