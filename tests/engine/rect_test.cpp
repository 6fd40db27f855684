// Rectangle arithmetic: offsets, sizes read back in the same frame, and layout units versus
// screen pixels.
#include <gtest/gtest.h>

#include "tests/engine/engine_fixture.h"

namespace tivrel::test {
namespace {

// Drives Rect directly: the tests feed it offsets, sizes or a computed pixel box and read the
// derived values back. Just the anchored size test needs an engine, because there the size depends
// on a parent.
TEST(RectTest, OffsetsMoveOneCornerAndKeepTheOther) {
  Rect r;
  r.setSizeDelta({200, 100});
  r.setAnchoredPosition({10, 20});
  const Vec2 before = r.offsetMin();
  r.setOffsetMax({0, -80});
  EXPECT_EQ(r.offsetMin(), before);
  EXPECT_EQ(r.offsetMax(), (Vec2{0, -80}));
}

TEST_F(EngineTest, RectSizeSetNowReadsBackBeforeTheNextLayout) {
  Object* parent = engine.createObject("parent");
  parent->rect().setSizeDelta({600, 900});
  Rect& c = engine.createObject("child", parent)->rect();
  c.setAnchorMin({0, 0});
  c.setAnchorMax({1, 0});
  // Plays the part of a finished layout pass. A getter that still answered from this box would
  // give a height of 50 instead of the 321 set next.
  c.setComputed(0, 0, 600, 50, 1);
  c.setSizeWithCurrentAnchors(Axis::Vertical, 321);
  // The horizontal anchors stretch the child across the parent's 600 units, yet the width must
  // read back as exactly 500.
  c.setSizeWithCurrentAnchors(Axis::Horizontal, 500);
  EXPECT_FLOAT_EQ(c.height(), 321);
  EXPECT_FLOAT_EQ(c.width(), 500);
}

TEST(RectTest, SizesAreLayoutUnitsWhileCornersArePixels) {
  Rect r;
  // The box is in pixels and the last argument is the scale: 300 / 0.5 gives 600 units of width,
  // while the far corner stays at 20 + 300 = 320 and 40 + 150 = 190.
  r.setComputed(20, 40, 300, 150, 0.5f);
  EXPECT_FLOAT_EQ(r.width(), 600);
  EXPECT_FLOAT_EQ(r.height(), 300);
  const auto corners = r.worldCorners();
  EXPECT_EQ(corners[0], (Vec2{20, 40}));
  EXPECT_EQ(corners[2], (Vec2{320, 190}));
}

}  // namespace
}  // namespace tivrel::test
