// The avatar change: a picture file from the (scripted) gallery is uploaded to the real service
// and fetched back onto the screen; no choice or a refused upload leaves the old picture.
#include "Scripts/UserPictureView.h"
#include "tests/settings/settings_screen_fixture.h"

namespace tivrel::testing {
namespace {

class AvatarTest : public SettingsScreenTest {
 protected:
  /// Clicks the avatar and runs frames until the profile loader is gone again.
  void changeAvatar() {
    click("AvatarButton");
    stepUntil([&] { return !picker_->asked.empty(); });
    frame();
    stepUntil([&] { return !isShown("ProfileLoader"); });
  }
};

TEST_F(AvatarTest, APickedPictureIsUploadedAndShown) {
  openSettings("light");
  picker_->answer = data_.file("picked.png");
  writeFile(*picker_->answer, solidPng(12, 8, 200, 40, 40));
  changeAvatar();
  EXPECT_EQ(picker_->asked, std::vector<std::string>{"image/*"});
  stepUntil([&] { return log_.contains(LogLevel::Info, "The user's avatar has been changed"); });
  EXPECT_FALSE(isShown("ProfileLoader"));
  EXPECT_FALSE(isShown("ProfileButton"));
  EXPECT_TRUE(isShown("ProfileImageContainer"));
  EXPECT_EQ(spriteOf("ProfileImage"), kProfilePictureSprite);
  ASSERT_TRUE(user().userImage.has_value());
  EXPECT_EQ(user().userImage->width, 12);
  EXPECT_EQ(user().userImage->height, 8);
  EXPECT_NE(user().profileImage, "");
}

struct Unchanged {
  const char* name;
  bool picks;
  bool signedIn;
  LogLevel level;
  const char* line;
};

class UnchangedAvatarTest : public AvatarTest, public ::testing::WithParamInterface<Unchanged> {};

TEST_P(UnchangedAvatarTest, KeepsTheOldPictureAndHidesTheLoader) {
  const Unchanged& c = GetParam();
  openSettings("dark", c.signedIn);
  if (c.picks) {
    picker_->answer = data_.file("picked.png");
    writeFile(*picker_->answer, solidPng(4, 4, 0, 0, 255));
  }
  changeAvatar();
  stepUntil([&] { return log_.contains(c.level, c.line); });
  EXPECT_FALSE(isShown("ProfileLoader"));
  EXPECT_TRUE(isShown("ProfileButton"));
  EXPECT_FALSE(isShown("ProfileImageContainer"));
  EXPECT_EQ(user().profileImage, "");
  EXPECT_FALSE(user().userImage.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnchangedAvatarTest,
    ::testing::Values(
        Unchanged{"NothingChosen", false, true, LogLevel::Info, "No image has been chosen"},
        Unchanged{"UploadRefused", true, false, LogLevel::Error,
                  "[SettingsHandler] The picture was not uploaded; the old one stays"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tivrel::testing
