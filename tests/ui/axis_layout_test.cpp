// The rectangle and layout arithmetic, one axis at a time.
#include "platform/engine/ui/axis_layout.h"

#include <gtest/gtest.h>

namespace tivrel::ui {
namespace {

// Spans are {min, size}. The placement lists the lower anchor, upper anchor, pivot, size delta and
// anchored position, in that order.
struct PlacementCase {
  const char* what;
  Span parent;
  AxisPlacement placement;
  Span expected;
};

// The size is the anchors' share of the parent plus the delta, and the pivot is laid on the
// matching point between the anchors. For the inset case that is 1000 - 40 = 960, with the pivot
// at 100 + 500 = 600, so the lower edge is 600 - 480 = 120.
TEST(AxisLayout, PlacesRectanglesByAnchorsPivotSizeDeltaAndPosition) {
  const PlacementCase cases[] = {
      {"centred fixed size", {0, 1000}, {0.5f, 0.5f, 0.5f, 200, 0}, {400, 200}},
      {"centred, moved", {0, 1000}, {0.5f, 0.5f, 0.5f, 200, 30}, {430, 200}},
      {"pivot at the lower edge", {0, 1000}, {0.5f, 0.5f, 0, 200, 0}, {500, 200}},
      {"stretched with inset", {100, 1000}, {0, 1, 0.5f, -40, 0}, {120, 960}},
      {"stretched, pivot at the top, shifted", {0, 1000}, {0, 1, 1, -100, -10}, {90, 900}},
      {"anchored at the top", {0, 2340}, {1, 1, 1, 300, -50}, {1990, 300}},
      {"partial anchors", {0, 1000}, {0.25f, 0.75f, 0.5f, 0, 0}, {250, 500}},
  };
  for (const auto& c : cases) {
    const Span got = placeOnAxis(c.parent, c.placement);
    EXPECT_FLOAT_EQ(got.min, c.expected.min) << c.what;
    EXPECT_FLOAT_EQ(got.size, c.expected.size) << c.what;
  }
}

TEST(AxisLayout, SizeDeltaForSizeGivesThatSizeWithTheSameAnchors) {
  const AxisPlacement placements[] = {
      {0.5f, 0.5f, 0.5f, 100, 0}, {0, 1, 0.5f, -20, 5}, {0.2f, 0.6f, 0, 33, -7}};
  for (AxisPlacement p : placements) {
    // The delta already in the placement must not affect the result. With anchors 0.2 and 0.6 the
    // parent gives 320 of the 321, so the new delta is 1 whatever the 33 was.
    p.sizeDelta = sizeDeltaForSize(800, p, 321);
    EXPECT_FLOAT_EQ(placeOnAxis({0, 800}, p).size, 321);
  }
}

TEST(AxisLayout, AnchoredPositionForMinPutsTheLowerEdgeThere) {
  for (float pivot : {0.0f, 0.5f, 1.0f}) {
    for (float anchor : {0.0f, 1.0f}) {
      AxisPlacement p{anchor, anchor, pivot, 120, 0};
      // The 77 counts from the parent's lower edge, hence 1077 for a parent starting at 1000. With
      // anchor 1 and pivot 0.5 the position is 77 + 60 - 500 = -363.
      p.anchoredPosition = anchoredPositionForMin(500, anchor, pivot, 120, 77);
      EXPECT_FLOAT_EQ(placeOnAxis({1000, 500}, p).min, 1077) << pivot << " " << anchor;
    }
  }
}

TEST(AxisLayout, StackUsesPaddingSpacingAndAlignment) {
  struct Case {
    const char* what;
    StackInput in;
    std::vector<float> sizes;
    std::vector<Span> expected;
  };
  // Inputs are the length, leading and trailing padding, spacing, alignment, then whether child
  // sizes are controlled and whether slots expand. Centring halves the free space: (1000 - 30 -
  // 300 - 5) / 2 = 332.5. Expanding shares it equally: (1000 - 300 - 10) / 2 = 345 is added to
  // each child. Without size control only the slots grow, so the second child starts at 100 + 350
  // = 450.
  const Case cases[] = {
      {"from the start",
       {1000, 10, 20, 5, AxisAlign::Start, false, false},
       {100, 200},
       {{10, 100}, {115, 200}}},
      {"centred",
       {1000, 10, 20, 5, AxisAlign::Center, false, false},
       {100, 200},
       {{10 + 332.5f, 100}, {10 + 332.5f + 105, 200}}},
      {"at the end",
       {1000, 0, 0, 0, AxisAlign::End, false, false},
       {100, 200},
       {{700, 100}, {800, 200}}},
      {"expanded and controlled",
       {1000, 0, 0, 10, AxisAlign::Start, true, true},
       {100, 200},
       {{0, 445}, {455, 545}}},
      {"expanded slots, own sizes",
       {1000, 0, 0, 0, AxisAlign::Start, false, true},
       {100, 200},
       {{0, 100}, {450, 200}}},
  };
  for (const auto& c : cases) {
    const std::vector<Span> got = stackOnAxis(c.in, c.sizes);
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_FLOAT_EQ(got[i].min, c.expected[i].min) << c.what << " child " << i;
      EXPECT_FLOAT_EQ(got[i].size, c.expected[i].size) << c.what << " child " << i;
    }
  }
}

TEST(AxisLayout, GridStartingUpperRightPutsCellZeroAtTheRightEnd) {
  GridInput in;
  in.width = 600;
  in.height = 800;
  in.padLeft = 10;
  in.padRight = 10;
  in.padTop = 20;
  in.cellWidth = 100;
  in.cellHeight = 90;
  in.spacingX = 8;
  in.spacingY = 6;
  in.columns = 5;
  in.corner = GridCorner::UpperRight;
  const std::vector<GridCell> cells = gridCells(in, 10);
  ASSERT_EQ(cells.size(), 10u);
  // Columns are 100 + 8 apart. The block of five is 532 wide and starts at the left padding, so
  // the right end meant here is the block's own, not the container's.
  const float rightmost = 10 + 4 * 108;
  EXPECT_FLOAT_EQ(cells[0].left, rightmost);
  EXPECT_FLOAT_EQ(cells[4].left, 10);
  EXPECT_FLOAT_EQ(cells[0].top, 20);
  EXPECT_FLOAT_EQ(cells[5].left, rightmost);
  EXPECT_FLOAT_EQ(cells[5].top, 20 + 96);
  for (int i = 1; i < 5; ++i) EXPECT_LT(cells[i].left, cells[i - 1].left);
}

TEST(AxisLayout, GridColumnsAreFixedOrAsManyAsFit) {
  struct Case {
    int columns;
    float width;
    int expectedPerRow;
  };
  // Zero columns means as many as fit: nine take 9 * 100 + 8 * 10 = 980 of 1000, and a tenth would
  // need 1090. A fixed count holds even when the row overflows, as with 7 in a width of 100.
  const Case cases[] = {{3, 1000, 3}, {0, 1000, 9}, {0, 250, 2}, {7, 100, 7}};
  for (const auto& c : cases) {
    GridInput in;
    in.width = c.width;
    in.cellWidth = 100;
    in.spacingX = 10;
    in.columns = c.columns;
    const std::vector<GridCell> cells = gridCells(in, 20);
    // Counts the leading cells that share the first cell's top, which is the length of the first
    // row.
    int perRow = 0;
    while (perRow < 20 && cells[perRow].top == cells[0].top) ++perRow;
    EXPECT_EQ(perRow, c.expectedPerRow) << c.columns << " columns in " << c.width;
  }
}

}  // namespace
}  // namespace tivrel::ui
