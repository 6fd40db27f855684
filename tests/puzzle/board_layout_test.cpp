// The board of the real game scene sized by its layout adjuster on phones of different heights:
// square cells, five across and six down with cell 0 of a row at its right end, the whole
// board between the top buttons and the keyboard. A frame of each size is written as a PNG to
// the folder named by TIVREL_SCREENSHOT_DIR, else to a temporary folder.
#include <cstdlib>

#include "platform/capture.h"
#include "tests/puzzle/screen_layout.h"

namespace tivrel::testing {
namespace {

class BoardLayoutTest : public SizedGameSceneTest {
 protected:
  Box shown(const std::string& tag) {
    Object* o = engine_->findWithTag(tag);
    if (!o) throw std::runtime_error("nothing tagged " + tag);
    return boxOf(*o);
  }
  std::string folder() {
    const char* chosen = std::getenv("TIVREL_SCREENSHOT_DIR");
    return chosen && *chosen ? chosen : data_.path().string();
  }
};

TEST_P(BoardLayoutTest, SquareCellsFillTheBoardBetweenTheTopButtonsAndTheKeyboard) {
  openScene();
  frame();
  frame();
  const std::optional<RgbImage> shot = capture::screen();
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(capture::writePng(*shot, folder() + "/GameScene-" + std::to_string(GetParam().width) +
                                           "x" + std::to_string(GetParam().height) + ".png"));

  const Box topButtons = shown("TopButtons");
  const Box keyboard = shown("Keyboard");
  const float side = boxOf(cell(0, 0).object()).right - boxOf(cell(0, 0).object()).left;
  EXPECT_GT(side, GetParam().width / 10.0f) << "cells of a usable size";
  for (int row = 0; row < 6; ++row) {
    for (int position = 0; position < 5; ++position) {
      const Box b = boxOf(cell(row, position).object());
      SCOPED_TRACE("cell " + std::to_string(row) + "," + std::to_string(position));
      EXPECT_NEAR(b.right - b.left, side, 0.5);
      EXPECT_NEAR(b.top - b.bottom, side, 0.5) << "square";
      EXPECT_GE(b.left, 0);
      EXPECT_LE(b.right, GetParam().width);
      EXPECT_LT(b.top, topButtons.bottom) << "below the top buttons";
      EXPECT_GT(b.bottom, keyboard.top) << "above the keyboard";
      if (position > 0) {
        EXPECT_LT(b.right, boxOf(cell(row, position - 1).object()).left) << "right to left";
      }
      if (row > 0) {
        EXPECT_LT(b.top, boxOf(cell(row - 1, position).object()).bottom) << "rows go down";
      }
    }
  }
  const Box first = boxOf(cell(0, 0).object()), last = boxOf(cell(0, 4).object());
  EXPECT_NEAR((first.right + last.left) / 2, GetParam().width / 2.0f, 2) << "the rows are centred";
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardLayoutTest,
                         ::testing::Values(Screen{1080, 2340}, Screen{1080, 1920}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace tivrel::testing
