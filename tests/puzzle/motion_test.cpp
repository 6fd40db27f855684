// The board's and the popups' motion on the real game scene at 540 x 1170, in both themes,
// checked on the drawn pixels: a judged row turns cell by cell (a cell at the middle of its
// turn is a thin strip showing its colour) and the keys follow once the last has turned; a
// refused row shakes sideways; a typed letter pops; a popup fades in. With "reduce motion" the
// final picture comes at once, and a scene closed mid-turn loses nothing. Frames are written
// as PNGs to the folder named by TIVREL_SCREENSHOT_DIR (for people to look at), else to a
// temporary folder. Today's word is "אבנים"; the guess "אשאלב" is judged 2, 0, 1, 0, 1.
#include "platform/motion.h"

#include <cmath>
#include <cstdlib>

#include "Scripts/Functions.h"
#include "platform/capture.h"
#include "platform/preferences.h"
#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {
namespace {

constexpr const char* kGuess = "אשאלב";

using Pixel = std::array<int, 3>;

/// The colour of a screen pixel (y from the bottom).
Pixel pixelAt(const RgbImage& image, int x, int y) {
  const size_t i = (static_cast<size_t>(image.height - 1 - y) * image.width + x) * 3;
  return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

/// True when the pixel is the colour of `hex` within a small tolerance.
bool looksLike(const Pixel& p, const char* hex) {
  const Color c = Functions::HexToColor(hex);
  const Pixel want{int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                   int(std::lround(c.b * 255))};
  for (int i = 0; i < 3; ++i)
    if (std::abs(p[i] - want[i]) > 24) return false;
  return true;
}

class MotionTest : public GameSceneTest, public ::testing::WithParamInterface<std::string> {
 protected:
  MotionTest() {
    screen_.width = 540;
    screen_.height = 1170;
  }
  std::string theme() const { return GetParam(); }
  /// The current frame, also written as motion-<name>-<theme>.png.
  RgbImage shot(const std::string& name) {
    std::optional<RgbImage> image = capture::screen();
    if (!image) throw std::runtime_error("no frame to capture");
    const char* chosen = std::getenv("TIVREL_SCREENSHOT_DIR");
    const std::string folder = chosen && *chosen ? chosen : data_.path().string();
    EXPECT_TRUE(capture::writePng(*image, folder + "/motion-" + name + "-" + theme() + ".png"));
    return *image;
  }
  /// A point of a cell's laid-out box, as parts of its size from its middle (y up).
  static std::pair<int, int> pointOf(const Cell& c, float dx, float dy) {
    const auto corners = c.object().rect().worldCorners();
    const float w = corners[2].x - corners[0].x, h = corners[2].y - corners[0].y;
    return {int(corners[0].x + w * (0.5f + dx)), int(corners[0].y + h * (0.5f + dy))};
  }
  static Pixel at(const RgbImage& image, const Cell& c, float dx, float dy) {
    const auto [x, y] = pointOf(c, dx, dy);
    return pixelAt(image, x, y);
  }
  /// The sideways shift (in pixels, within ±30) that best lays `moved`'s pixel row at the
  /// height of `c` over `still`'s, across the whole screen width.
  static int shiftOfRow(const RgbImage& still, const RgbImage& moved, const Cell& c) {
    const int y = pointOf(c, 0, 0.3f).second;
    int best = 0;
    long bestCost = -1;
    for (int d = -30; d <= 30; ++d) {
      long cost = 0;
      for (int x = 40; x < still.width - 40; ++x) {
        const Pixel a = pixelAt(still, x, y), b = pixelAt(moved, x + d, y);
        for (int i = 0; i < 3; ++i) cost += std::abs(a[i] - b[i]);
      }
      if (bestCost < 0 || cost < bestCost) bestCost = cost, best = d;
    }
    return best;
  }
  /// How wide the box of `c` is drawn: from the first to the last pixel of the row through
  /// its upper part that differs from the screen's background beside it.
  static int drawnWidth(const RgbImage& image, const Cell& c) {
    const auto corners = c.object().rect().worldCorners();
    const int y = pointOf(c, 0, 0.3f).second;
    const int from = int(corners[0].x) - 7, to = int(corners[2].x) + 7;  // within the spacing
    const Pixel background = pixelAt(image, from, y);
    int first = -1, last = -1;
    for (int x = from; x <= to; ++x) {
      const Pixel p = pixelAt(image, x, y);
      if (std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) +
              std::abs(p[2] - background[2]) <=
          30)
        continue;
      if (first < 0) first = x;
      last = x;
    }
    return first < 0 ? 0 : last - first + 1;
  }
  const char* keyFace(const std::string& letter) const {
    const Color c = key(letter).getComponent<Image>()->color();
    return c == Functions::HexToColor("#FFB800")   ? "elsewhere"
           : c == Functions::HexToColor("#30B800") ? "in place"
           : c == Functions::HexToColor("#807E89") ? "absent"
                                                   : "untouched";
  }
};

TEST_P(MotionTest, AJudgedRowTurnsCellByCellAndTheKeysFollowTheLastTurn) {
  openScene(theme());
  type(kGuess);
  settle();
  enterAndAwaitAnswer();
  EXPECT_EQ(game().Indicators, (std::vector<std::int32_t>{2, 0, 1, 0, 1}))
      << "the results are the game's at once";
  EXPECT_EQ(game().KeyboardIndicators.at("א"), 2);
  // The first cell (the row's right end) shows its colour from the middle of its turn.
  runUntil([this] { return cell(0, 0).getComponent<Image>()->color() != Color{1, 1, 1, 1}; });
  for (int i = 0; i < 3; ++i) frame();
  const RgbImage middle = shot("flip-middle");
  EXPECT_TRUE(looksLike(at(middle, cell(0, 0), 0.3f, 0), "#30B800")) << "the turned colour";
  EXPECT_FALSE(looksLike(at(middle, cell(0, 0), 0.3f, 0.35f), "#30B800"))
      << "the turning cell is a thin strip";
  EXPECT_FALSE(looksLike(at(middle, cell(0, 4), 0.3f, 0), "#FFB800")) << "the last is to come";
  EXPECT_STREQ(keyFace("א"), "untouched") << "keys wait for the last cell";
  EXPECT_TRUE(handler().tries->moving());
  press("ק");
  EXPECT_EQ(cell(1, 0).getValue(), "ק") << "the next row takes letters while this one turns";
  EXPECT_EQ(game().Tries.size(), 6u);

  runUntil([this] { return !handler().tries->moving(); });
  const RgbImage end = shot("flip-end");
  EXPECT_TRUE(looksLike(at(end, cell(0, 0), 0.3f, 0.35f), "#30B800")) << "whole again";
  EXPECT_TRUE(looksLike(at(end, cell(0, 1), 0.3f, 0.35f), "#807E89"));
  EXPECT_TRUE(looksLike(at(end, cell(0, 4), 0.3f, 0.35f), "#FFB800"));
  EXPECT_STREQ(keyFace("א"), "elsewhere") << "the key shows its last position";
  EXPECT_STREQ(keyFace("ש"), "absent");
}

TEST_P(MotionTest, TheWinningRowHopsCellByCellOnceItHasTurned) {
  openScene(theme());
  type(WordService::kSoloWord);
  settle();
  enterAndAwaitAnswer();
  runUntil([this] { return cell(0, 0).object().rect().shownOffset().y > 30; });
  EXPECT_EQ(cell(0, 4).object().rect().shownOffset().y, 0) << "one after another";
  const RgbImage middle = shot("hop-middle");
  EXPECT_TRUE(looksLike(at(middle, cell(0, 0), 0.3f, 0.6f), "#30B800"))
      << "the cell is drawn above its place";
  EXPECT_FALSE(looksLike(at(middle, cell(0, 0), 0.3f, -0.45f), "#30B800"))
      << "and has left the bottom of it";
  runUntil([this] { return !handler().tries->moving(); });
  const RgbImage end = shot("hop-end");
  EXPECT_TRUE(looksLike(at(end, cell(0, 0), 0.3f, -0.35f), "#30B800")) << "back in its place";
}

TEST_P(MotionTest, ARowSentBeforeItIsFullShakesAndStaysAsItWas) {
  openScene(theme());
  type("אבנ");
  settle();
  const RgbImage still = shot("shake-before");
  pressEnter();
  for (int i = 0; i < 5; ++i) frame();
  const RgbImage middle = shot("shake-middle");
  EXPECT_GE(std::abs(shiftOfRow(still, middle, cell(0, 0))), 3) << "the row is displaced";
  EXPECT_EQ(shiftOfRow(still, middle, cell(1, 0)), 0) << "only the sent row moves";
  settle();
  const RgbImage end = shot("shake-end");
  EXPECT_EQ(shiftOfRow(still, end, cell(0, 0)), 0) << "the row settles where it was";
  EXPECT_EQ(game().Tries.size(), 3u);
  EXPECT_EQ(game().CurrentCell, 3);
}

TEST_P(MotionTest, AWordNotInTheListShakesItsRow) {
  GameHandler::setNikudBaseAddress(*engine_, peer_->base("/unknown"));
  openScene(theme());
  type(kGuess);
  settle();
  enterAndAwaitAnswer();
  EXPECT_EQ(enterLabel(), GameHandler::kNoSuchWordText);
  EXPECT_TRUE(handler().tries->moving()) << "the refused row shakes";
  settle();
  EXPECT_EQ(game().CurrentCell, 5) << "the row keeps its letters";
}

TEST_P(MotionTest, ATypedLetterPopsItsCellAndBackspaceClearsWithoutMotion) {
  openScene(theme());
  settle();
  press("א");
  for (int i = 0; i < 3; ++i) frame();
  const RgbImage popped = shot("pop-middle");
  settle();
  const RgbImage end = shot("pop-end");
  const auto corners = cell(0, 0).object().rect().worldCorners();
  const int laidOut = int(corners[2].x - corners[0].x);
  EXPECT_GT(drawnWidth(popped, cell(0, 0)), laidOut * 21 / 20) << "the box is drawn larger";
  EXPECT_LE(drawnWidth(end, cell(0, 0)), laidOut + 2) << "and comes back to its size";
  pressBackspace();
  EXPECT_EQ(motion::running(), 0) << "backspace clears without motion";
  EXPECT_EQ(cell(0, 0).getValue(), "");
}

TEST_P(MotionTest, APopupFadesInOverTheBoard) {
  openScene(theme());
  settle();
  const RgbImage before = capture::screen().value();
  handler().startRoutine(handler().handlePopup("Info", 0, true, {}, false));
  for (int i = 0; i < 3; ++i) frame();
  const RgbImage middle = shot("popup-middle");
  settle();
  const RgbImage end = shot("popup-end");
  // A corner of the screen, behind the dim: darker at the end than halfway, and halfway
  // darker than before (the light board) or lighter than the end (the dark one).
  const auto level = [](const RgbImage& image) {
    const Pixel p = pixelAt(image, 20, 20);
    return p[0] + p[1] + p[2];
  };
  EXPECT_LT(level(end), level(middle));
  EXPECT_LE(level(middle), level(before));
  EXPECT_GT(level(before) - level(end), 0);
}

TEST_P(MotionTest, ReducedMotionShowsTheFinalPictureAtOnce) {
  preferences::setInt("reduceMotion", 1);
  openScene(theme());
  press("א");
  EXPECT_EQ(motion::running(), 0) << "no pop";
  for (const std::string& letter : lettersOf("שאלב")) press(letter);
  enterAndAwaitAnswer();
  EXPECT_FALSE(handler().tries->moving());
  EXPECT_EQ(motion::running(), 0);
  frame();
  const RgbImage now = shot("flip-reduced");
  for (int i = 0; i < 5; ++i)
    EXPECT_FALSE(looksLike(at(now, cell(0, i), 0.3f, 0.35f), "#FFFFFF")) << i;
  EXPECT_TRUE(looksLike(at(now, cell(0, 0), 0.3f, 0.35f), "#30B800"));
  EXPECT_STREQ(keyFace("א"), "elsewhere") << "the keys at once too";
  handler().startRoutine(handler().handlePopup("Info", 0, true, {}, false));
  frame();
  EXPECT_EQ(motion::running(), 0) << "the popup opens whole";
}

TEST_P(MotionTest, ASceneClosedMidTurnLosesNothing) {
  openScene(theme());
  type(WordService::kSoloWord);
  settle();
  enterAndAwaitAnswer();
  for (int i = 0; i < 20; ++i) frame();
  ASSERT_TRUE(handler().tries->moving()) << "closed while the row turns";
  preferences::setString("showGame", "solo");  // as the shell asks for the won game again
  engine_->loadScene("GameScene");
  frame();
  frame();
  EXPECT_EQ(motion::running(), 0) << "the old scene's motion ended with it";
  EXPECT_EQ(game().GameStatus, GameStatus::WIN);
  EXPECT_EQ(game().Indicators, (std::vector<std::int32_t>(5, 2)));
  EXPECT_EQ(user_->winCount, 1);
  runUntil([this] { return engine_->findByName("WinPopup") != nullptr; });
  settle();
  const RgbImage again = shot("scene-again");
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(cell(0, i).getComponent<Image>()->color(), Functions::HexToColor("#30B800")) << i;
  EXPECT_STREQ(keyFace("א"), "in place");
}

INSTANTIATE_TEST_SUITE_P(Themes, MotionTest, ::testing::Values("light", "dark"));

}  // namespace
}  // namespace tivrel::testing
