// The capture of an object whose corners fall between screen pixels: the copied rectangle
// starts at the bottom-left corner and its size comes from the truncated corners; an object
// partly off the screen is not captured and the failure is logged.
#include <gtest/gtest.h>

#include <optional>

#include "platform/capture.h"
#include "tests/mainscreen/main_screen_fixture.h"
#include "tests/sharing/share_picture.h"

namespace tivrel::testing {
namespace {

class CaptureRectTest : public MainScreenTest {
 protected:
  void SetUp() override {
    MainScreenTest::SetUp();
    datafolder::set(data_.file("data"));
    openScene();
  }
  void TearDown() override {
    MainScreenTest::TearDown();
    datafolder::set("");
  }

  /// A red rectangle drawn over the screen with its bottom-left corner at `position`.
  Object& probe(Vec2 position, Vec2 size) {
    Object* o = engine_->createObject("Probe");
    o->rect().setAnchorMin({0, 0});
    o->rect().setAnchorMax({0, 0});
    o->rect().setPivot({0, 0});
    o->rect().setAnchoredPosition(position);
    o->rect().setSizeDelta(size);
    o->addComponent<Image>()->setColor({1, 0, 0, 1});
    frame();
    return *o;
  }
  /// Captures `object` through the main controller; the path the capture reported, if any.
  std::optional<std::string> captureOf(Object& object) {
    std::optional<std::string> reported;
    handler().startRoutine(handler().TakeSnapShotAndSave(
        &object, [&reported](const std::string& path) { reported = path; }));
    frame();
    return reported;
  }
};

TEST_F(CaptureRectTest, StartsAtTheBottomLeftCornerWithTheSizeOfTheTruncatedCorners) {
  struct Case {
    Vec2 position, size;
    ScreenRect expected;
  };
  const Case cases[] = {
      {{100.6f, 200.4f}, {199.6f, 50.9f}, {100, 200, 200, 51}},
      {{100.2f, 200.7f}, {199.6f, 50.2f}, {100, 200, 199, 50}},
      {{40.5f, 1000.5f}, {10.5f, 10.5f}, {40, 1000, 11, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.position.x << "," << c.position.y);
    Object& object = probe(c.position, c.size);
    EXPECT_EQ(object.rect().worldCorners()[0], c.position) << "world space is screen pixels";
    EXPECT_EQ(ScreenshotShare::captureRect(object), c.expected);

    const std::optional<std::string> path = captureOf(object);
    ASSERT_EQ(path, ScreenshotShare::screenshotPath());
    const RgbImage screen = capture::screen().value_or(RgbImage{});
    const std::optional<RgbImage> picture = loadPng(*path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, c.expected.width);
    EXPECT_EQ(picture->height, c.expected.height);
    EXPECT_EQ(picture->pixels, cut(screen, c.expected).pixels);
    for (const ScreenRect shifted :
         {ScreenRect{c.expected.x + 1, c.expected.y, c.expected.width, c.expected.height},
          ScreenRect{c.expected.x, c.expected.y + 1, c.expected.width, c.expected.height}})
      EXPECT_NE(picture->pixels, cut(screen, shifted).pixels) << "a shifted start shows";
    engine_->destroyNow(&object);
  }
}

TEST_F(CaptureRectTest, AnObjectPartlyOffTheScreenIsNotCapturedAndTheFailureIsLogged) {
  Object& object = probe({-50.5f, 10}, {100, 100});
  EXPECT_EQ(captureOf(object), std::nullopt);
  EXPECT_TRUE(log_.contains(LogLevel::Error, "it is not inside the drawn screen"));
}

}  // namespace
}  // namespace tivrel::testing
