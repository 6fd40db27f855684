// The profile: the user's picture on the screen's profile button and in the popup, and the
// popup's username, wins and combo; the profile button opens the popup and its close button
// hides it.
#include <gtest/gtest.h>

#include "Scripts/Functions.h"
#include "Scripts/UserPictureView.h"
#include "tests/mainscreen/main_screen_fixture.h"

namespace tivrel::testing {
namespace {

class ProfileTest : public MainScreenTest, public ::testing::WithParamInterface<const char*> {
 protected:
  /// The sprite of the image tagged "ProfileImage" inside the named container.
  std::string pictureSpriteIn(const std::string& container) {
    // The search starts at the container because the button's picture and the popup's picture
    // carry the same tag.
    Object* image = Functions::FindChildWithTag(&themed(container), "ProfileImage");
    return image ? image->getComponent<Image>()->sprite() : "<no picture>";
  }
};

TEST_P(ProfileTest, PopupShowsTheNameAsARightToLeftLabelNeedsItAndBothCounters) {
  struct Case {
    const char* stored;
    const char* shown;
    int wins, combo;
  };
  // Only the purely Latin name is expected reversed; a Latin name with a digit, and Hebrew names
  // with or without digits, are expected exactly as stored.
  const Case cases[] = {
      {"Dana", "anaD", 12, 3},
      {"Dana1", "Dana1", 0, 0},
      {"דנה", "דנה", 7, 7},
      {"דנה12", "דנה12", 105, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The shell shares this user record, so the values are changed before the scene loads and
    // reads them.
    user_->username = c.stored;
    user_->winCount = c.wins;
    user_->comboCount = c.combo;
    // Only the first case builds the shell and music objects. Later cases just reload the scene,
    // since a second openScene would create another shell beside the kept one.
    if (engine_->findByName("MainHandler"))
      reopenScene();
    else
      openScene(GetParam());
    EXPECT_EQ(labelOf("UsernameText"), c.shown);
    EXPECT_EQ(labelOf("WinsCount"), std::to_string(c.wins));
    EXPECT_EQ(labelOf("ComboCount"), std::to_string(c.combo));
  }
}

TEST_P(ProfileTest, ProfileButtonOpensThePopupAndItsCloseButtonHidesIt) {
  openScene(GetParam());
  click("InfoCloseButton");
  Object& popup = *engine_->findWithTag("profilePopup");
  // Counts direct children by their own active flag. The tagged object itself stays findable while
  // the popup is closed, so its children tell whether the popup is open.
  const auto childrenShown = [&popup] {
    int shown = 0;
    for (Object* child : popup.children()) shown += child->activeSelf();
    return shown;
  };
  EXPECT_EQ(childrenShown(), 0);
  click("ProfileButton");
  EXPECT_EQ(childrenShown(), static_cast<int>(popup.childCount()));
  EXPECT_TRUE(isShown("shareButton"));
  click("ProfileCloseButton");
  EXPECT_EQ(childrenShown(), 0);
}

TEST_P(ProfileTest, LoadedPictureReplacesTheDefaultButtonsAndIsDrawn) {
  // Set before openScene so that the scene finds the picture when it starts.
  user_->userImage = UserPicture::FromBytes(solidPng(8, 8, 200, 40, 120));
  ASSERT_TRUE(user_->userImage.has_value());
  openScene(GetParam());
  EXPECT_FALSE(isShown("ProfileButton"));
  EXPECT_TRUE(isShown("ProfileImageContainer"));
  EXPECT_EQ(pictureSpriteIn("ProfileImageContainer"), kProfilePictureSprite);
  // The popup is still closed here, so isShown would be false for both objects; activeSelf reads
  // each object's own flag regardless of its parents.
  EXPECT_FALSE(themed("PopupProfileButton").activeSelf());
  EXPECT_TRUE(themed("PopupProfileImageContainer").activeSelf());
  EXPECT_EQ(pictureSpriteIn("PopupProfileImageContainer"), kProfilePictureSprite);

  // The picture's own colour is drawn at the centre of the profile button.
  click("InfoCloseButton");
  const RgbImage shot = screenshot(std::string("MainScene-picture-") + GetParam());
  Object* picture = Functions::FindChildWithTag(&themed("ProfileImageContainer"), "ProfileImage");
  const auto corners = picture->rect().worldCorners();
  // Corners 0 and 2 are diagonally opposite, so their average is the centre.
  const int x = static_cast<int>((corners[0].x + corners[2].x) / 2);
  // World y grows upwards while picture rows run from the top down: with a height of 1000, a
  // centre at y 300 falls in row 699.
  const int y = shot.height - 1 - static_cast<int>((corners[0].y + corners[2].y) / 2);
  // Rows are stored one after another at three bytes per pixel: in a picture 100 wide, x 5 and y 2
  // give (200 + 5) * 3 = 615, the red byte, with green and blue following.
  const std::size_t i = (static_cast<std::size_t>(y) * shot.width + x) * 3;
  // Stops the test before the reads below if the centre lies outside the captured picture.
  ASSERT_LT(i + 2, shot.pixels.size());
  EXPECT_EQ(shot.pixels[i], 200);
  EXPECT_EQ(shot.pixels[i + 1], 40);
  EXPECT_EQ(shot.pixels[i + 2], 120);
}

TEST_P(ProfileTest, WithoutAPictureTheDefaultButtonsStay) {
  // SetUp leaves userImage unset, so the flags here are the reverse of those expected with a
  // loaded picture.
  openScene(GetParam());
  EXPECT_TRUE(isShown("ProfileButton"));
  EXPECT_FALSE(themed("ProfileImageContainer").activeSelf());
  EXPECT_TRUE(themed("PopupProfileButton").activeSelf());
  EXPECT_FALSE(themed("PopupProfileImageContainer").activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Themes, ProfileTest, ::testing::Values("light", "dark"));

}  // namespace
}  // namespace tivrel::testing
