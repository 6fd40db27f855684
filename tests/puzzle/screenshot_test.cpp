// The game scene as the player sees it, mid-game with all three result colours, in both
// themes: each coloured box is filled with its colour and its letter sits in the middle.
// The frames are written as PNG files to the folder named by TIVREL_SCREENSHOT_DIR (for people
// to look at), else to a temporary folder.
#include <cmath>
#include <cstdlib>

#include "Scripts/Functions.h"
#include "platform/capture.h"
#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {
namespace {

struct Pixel {
  int r, g, b;
};

/// A screen pixel of a frame (y from the bottom).
Pixel pixelAt(const RgbImage& image, int x, int y) {
  const size_t i = (static_cast<size_t>(image.height - 1 - y) * image.width + x) * 3;
  return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

bool near(Pixel p, Color c, int tolerance = 6) {
  return std::abs(p.r - std::lround(c.r * 255)) <= tolerance &&
         std::abs(p.g - std::lround(c.g * 255)) <= tolerance &&
         std::abs(p.b - std::lround(c.b * 255)) <= tolerance;
}

class ScreenshotTest : public GameSceneTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string folder() {
    const char* chosen = std::getenv("TIVREL_SCREENSHOT_DIR");
    return chosen && *chosen ? chosen : data_.path().string();
  }
};

TEST_P(ScreenshotTest, ColouredBoxesAreFilledAndTheirLettersCentred) {
  const std::string theme = GetParam();
  openScene(theme);
  type("אשאלב");  // 2 0 1 0 1 against today's word
  enterAndWait();
  type("שלו");
  frame();
  const std::optional<RgbImage> shot = capture::screen();
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(capture::writePng(*shot, folder() + "/GameScene-" + theme + ".png"));

  const std::vector<std::int32_t> results = {2, 0, 1, 0, 1};
  for (int i = 0; i < 5; ++i) {
    const auto corners = cell(0, i).object().rect().worldCorners();
    const int left = static_cast<int>(corners[0].x), bottom = static_cast<int>(corners[0].y);
    const int side = static_cast<int>(corners[2].x - corners[0].x);
    const Color fill = Functions::HexToColor(results[i] == 2   ? "#30B800"
                                             : results[i] == 1 ? "#FFB800"
                                                               : "#807E89");
    EXPECT_TRUE(near(pixelAt(*shot, left + side / 6, bottom + side / 6), fill)) << "box " << i;
    // The letter: the pixels inside the box that are not the fill, and their middle.
    int minX = side, maxX = -1, minY = side, maxY = -1;
    for (int y = side / 8; y < side - side / 8; ++y)
      for (int x = side / 8; x < side - side / 8; ++x)
        if (!near(pixelAt(*shot, left + x, bottom + y), fill, 40)) {
          minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
          maxY = std::max(maxY, y);
        }
    ASSERT_GE(maxX, 0) << "no letter drawn in box " << i;
    EXPECT_NEAR((minX + maxX) / 2.0, side / 2.0, side * 0.1)
        << "letter of box " << i << " off centre";
    EXPECT_NEAR((minY + maxY) / 2.0, side / 2.0, side * 0.1)
        << "letter of box " << i << " off centre";
    EXPECT_GT(maxY - minY, side / 4) << "letter of box " << i << " too small";
  }
}

TEST_P(ScreenshotTest, TheEnterKeyShowsTheSpinnerAndThenTheRedNotInListLook) {
  const std::string theme = GetParam();
  GameHandler::setNikudBaseAddress(*engine_, peer_->base("/held"));
  peer_->holdAnswers();
  openScene(theme);
  type("שלושה");
  pressEnter();
  runFor(0.2);
  const std::optional<RgbImage> loading = capture::screen();
  ASSERT_TRUE(loading.has_value());
  EXPECT_TRUE(capture::writePng(*loading, folder() + "/GameScene-" + theme + "-loading.png"));
  EXPECT_TRUE(loaderShown());
  const std::string spinnerFrame = engine_->findWithTag("Loader")->getComponent<Image>()->sprite();
  runFor(0.1);
  EXPECT_NE(engine_->findWithTag("Loader")->getComponent<Image>()->sprite(), spinnerFrame)
      << "the spinner turns";
  peer_->releaseHeld();
  runUntil([this] { return !GameHandlerTestAccess::checkPending(handler()); });
  frame();
  const std::optional<RgbImage> refused = capture::screen();
  ASSERT_TRUE(refused.has_value());
  EXPECT_TRUE(capture::writePng(*refused, folder() + "/GameScene-" + theme + "-nosuchword.png"));
  const auto corners = handler().EnterKey->rect().worldCorners();
  EXPECT_TRUE(near(
      pixelAt(*refused, static_cast<int>(corners[0].x) + 12, static_cast<int>(corners[0].y) + 12),
      Color{1, 0, 0, 1}, 40));
}

INSTANTIATE_TEST_SUITE_P(Themes, ScreenshotTest, ::testing::Values("light", "dark"));

}  // namespace
}  // namespace tivrel::testing
