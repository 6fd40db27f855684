// The profile share of the real main scene: the picture is the profile card without its share
// button, handed over with the profile text, and the button is shown again afterwards, also
// when the share fails.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Scripts/Functions.h"
#include "platform/capture.h"
#include "tests/mainscreen/main_screen_fixture.h"
#include "tests/sharing/share_picture.h"

namespace tivrel::testing {
namespace {

class ProfileShareTest : public MainScreenTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    MainScreenTest::SetUp();
    datafolder::set(data_.file("data"));
    openScene(GetParam());
    handler().hideInfoPopup();
    for (Object* child : engine_->findWithTag("profilePopup")->children()) child->setActive(true);
    frame();
  }
  void TearDown() override {
    MainScreenTest::TearDown();
    datafolder::set("");
  }

  Object* card() const { return engine_->findWithTag("profileContainer"); }
  Object& shareButton() const { return themed("shareButton"); }
  /// Runs frames until the viewer has been handed `count` pictures (it runs in the background).
  void runUntilHanded(size_t count) {
    for (int i = 0; i < 5000 && viewer_.handed().size() < count; ++i) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(viewer_.handed().size(), count);
  }

  RecordingViewer viewer_;
};

TEST_P(ProfileShareTest, ThePictureIsTheCardWithoutItsShareButtonWhichReturnsAfterwards) {
  ASSERT_NE(card(), nullptr) << "the profile card carries the tag \"profileContainer\"";
  ASSERT_EQ(Functions::FindChildByName(card(), "shareButton"), &shareButton());
  const ScreenRect cardRect = rectOf(*card());
  const ScreenRect buttonRect = rectOf(shareButton());
  const RgbImage before = capture::screen().value_or(RgbImage{});
  ASSERT_GT(before.width, 0);

  handler().shareProfile();
  frame();
  const RgbImage sharedFrame = capture::screen().value_or(RgbImage{});
  const std::optional<RgbImage> picture = loadPng(ScreenshotShare::screenshotPath());
  ASSERT_TRUE(picture);
  runUntilHanded(1);

  EXPECT_EQ(picture->width, cardRect.width);
  EXPECT_EQ(picture->height, cardRect.height);
  EXPECT_EQ(picture->pixels, cut(sharedFrame, cardRect).pixels);
  const RgbImage buttonBefore = cut(before, buttonRect);
  EXPECT_GT(differingPixels(cut(sharedFrame, buttonRect), buttonBefore),
            buttonRect.width * buttonRect.height / 2)
      << "where the button sits the picture shows what lies under it";

  EXPECT_TRUE(shareButton().activeSelf());
  frame();
  EXPECT_EQ(cut(capture::screen().value_or(RgbImage{}), buttonRect).pixels, buttonBefore.pixels)
      << "the button is drawn again";
  char* text = SDL_GetClipboardText();
  EXPECT_EQ(std::string(text ? text : ""), ScreenshotShare::profileText(*engine_));
  SDL_free(text);
}

TEST_P(ProfileShareTest, AFailedShareShowsTheButtonAgainAndIsLogged) {
  ASSERT_NE(card(), nullptr) << "the profile card carries the tag \"profileContainer\"";
  writeFile(data_.file("blocker"), "a file where a folder should be");
  datafolder::set(data_.file("blocker/data"));
  handler().shareProfile();
  frame();
  frame();
  EXPECT_TRUE(shareButton().activeSelf());
  EXPECT_TRUE(log_.contains(LogLevel::Error, "Could not write the screenshot to "));
  EXPECT_TRUE(viewer_.handed().empty());
}

INSTANTIATE_TEST_SUITE_P(Themes, ProfileShareTest, ::testing::Values("light", "dark"));

}  // namespace
}  // namespace tivrel::testing
