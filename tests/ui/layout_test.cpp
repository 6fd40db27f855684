// Layout groups and the layout pass on real objects.
#include "platform/engine/ui/layout.h"

#include "tests/ui/ui_fixture.h"

namespace tivrel::test {
namespace {

using LayoutTest = UiTest;

// Builds small object trees, runs the layout pass and compares the resulting world rectangles with
// values worked out by hand. Most tests set anchors or a layout component, call frame() and read
// worldBox as x, y, width and height, with y growing upwards from the bottom. Positions set on a
// child are inputs until that pass has run; rebuildLayoutNow runs it without a frame. The scale
// test at the end opens its own engine and display for each screen size instead of using the
// fixture.
TEST_F(LayoutTest, RectangleFollowsAnchorsPivotSizeDeltaAndPosition) {
  Object* parent = box("Parent", nullptr, 100, 200, 800, 1000);
  struct Case {
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
    std::array<float, 4> expected;  // world x, y, width, height
  };
  // The size is the anchor span plus sizeDelta, and the pivot is placed at the anchor plus the
  // position. In the second case 800 - 40 gives 760, with half of the 40 on each side, so x is
  // 120. In the third the pivot is the top edge at 1200 - 10 = 1190, and a height of 150 puts y at
  // 1040.
  const Case cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {400, 650, 200, 100}},
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -60}, {0, 0}, {120, 230, 760, 940}},
      {{0, 1}, {1, 1}, {0.5f, 1}, {0, 150}, {0, -10}, {100, 1040, 800, 150}},
      {{1, 0}, {1, 0}, {1, 0}, {50, 50}, {-5, 5}, {845, 205, 50, 50}},
  };
  std::vector<Object*> children;
  for (const Case& c : cases) {
    Object* o = engine_->createObject("Child", parent);
    o->rect().setAnchorMin(c.anchorMin);
    o->rect().setAnchorMax(c.anchorMax);
    o->rect().setPivot(c.pivot);
    o->rect().setSizeDelta(c.sizeDelta);
    o->rect().setAnchoredPosition(c.position);
    children.push_back(o);
  }
  frame();
  for (size_t i = 0; i < children.size(); ++i) {
    const auto got = worldBox(*children[i]);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(got[k], cases[i].expected[k]) << i << "/" << k;
  }
}

TEST_F(LayoutTest, VerticalLayoutStacksActiveChildrenFromTheTopWithPaddingAndSpacing) {
  Object* group = box("Group", nullptr, 0, 0, 600, 1000);
  auto* layout = group->addComponent<VerticalLayout>();
  // The order is left, right, top, bottom, as the expected values below show.
  layout->setPadding({10, 20, 30, 40});
  layout->setSpacing(8);
  // Without this the spare height would be shared out and the children would not keep 100 and 200.
  layout->setForceExpandHeight(false);
  layout->setControlChildWidth(true);
  Object* a = box("A", group, 0, 0, 50, 100);
  Object* hidden = box("Hidden", group, 0, 0, 50, 300);
  // An inactive child takes neither height nor spacing, so B follows A directly: A spans 870 to
  // 970 and the top of B is at 862.
  hidden->setActive(false);
  Object* b = box("B", group, 0, 0, 70, 200);
  frame();
  const auto ra = worldBox(*a), rb = worldBox(*b);
  EXPECT_FLOAT_EQ(ra[0], 10);
  EXPECT_FLOAT_EQ(ra[2], 570);  // controlled and expanded across: 600 - 10 - 20
  EXPECT_FLOAT_EQ(ra[1] + ra[3], 1000 - 30);
  EXPECT_FLOAT_EQ(ra[3], 100);
  EXPECT_FLOAT_EQ(rb[1] + rb[3], ra[1] - 8);
  EXPECT_FLOAT_EQ(rb[3], 200);
  // The height is not controlled, so the layout must also leave the child's own size setting as it
  // was.
  EXPECT_FLOAT_EQ(b->rect().sizeDelta().y, 200);
}

TEST_F(LayoutTest, HorizontalLayoutSharesTheWidthWhenItControlsAndExpands) {
  Object* group = box("Group", nullptr, 0, 0, 1000, 300);
  auto* layout = group->addComponent<HorizontalLayout>();
  layout->setPadding({10, 30, 0, 0});
  layout->setSpacing(20);
  layout->setControlChildWidth(true);
  layout->setControlChildHeight(true);
  std::vector<Object*> keys;
  for (int i = 0; i < 4; ++i) keys.push_back(box("Key", group, 0, 0, 10, 10));
  frame();
  // Padding and the three gaps leave 900, so each key gets 225. The keys start at 10, 255, 500 and
  // 745, and the last ends at 970, which is 1000 less the right padding.
  const float each = (1000 - 10 - 30 - 3 * 20) / 4.0f;
  for (int i = 0; i < 4; ++i) {
    const auto r = worldBox(*keys[i]);
    EXPECT_FLOAT_EQ(r[0], 10 + i * (each + 20)) << i;
    EXPECT_FLOAT_EQ(r[2], each) << i;
    EXPECT_FLOAT_EQ(r[3], 300) << i;
  }
}

TEST_F(LayoutTest, GridFromTheUpperRightPutsCellZeroAtTheRightEndOfTheTopRow) {
  Object* board = box("Tries", nullptr, 0, 0, 600, 800);
  auto* grid = board->addComponent<GridLayout>();
  grid->setPadding({5, 5, 10, 0});
  grid->setCellSize({100, 120});
  grid->setSpacing({10, 6});
  grid->setColumns(5);
  // The corner changes the order in which cells are filled, not where the block of columns sits.
  // Five columns take 540 from the left padding, so cell 0 starts at 445 and cell 4 at 5, with the
  // spare width left on the right.
  grid->setStartCorner(ui::GridCorner::UpperRight);
  std::vector<Object*> cells;
  for (int i = 0; i < 30; ++i) cells.push_back(box("Cell", board, 0, 0, 1, 1));
  frame();
  const auto first = worldBox(*cells[0]);
  EXPECT_FLOAT_EQ(first[0], 5 + 4 * 110);
  EXPECT_FLOAT_EQ(first[1] + first[3], 800 - 10);
  EXPECT_FLOAT_EQ(first[2], 100);
  EXPECT_FLOAT_EQ(worldBox(*cells[4])[0], 5);
  const auto secondRow = worldBox(*cells[5]);
  EXPECT_FLOAT_EQ(secondRow[0], first[0]);
  EXPECT_FLOAT_EQ(secondRow[1], first[1] - 126);
  // Thirty cells in five columns make six rows, so the last is five steps of 120 + 6 below the
  // first.
  EXPECT_FLOAT_EQ(worldBox(*cells[29])[1], first[1] - 5 * 126);
}

TEST_F(LayoutTest, RebuildLayoutNowAppliesChangedPaddingAtOnce) {
  Object* root = canvasRoot();
  Object* column = engine_->createObject("ObjectGroup", root);
  column->rect().setAnchorMin({0, 0});
  column->rect().setAnchorMax({1, 1});
  column->rect().setSizeDelta({0, 0});
  auto* layout = column->addComponent<VerticalLayout>();
  layout->setForceExpandHeight(false);
  Object* top = box("TopButtons", column, 0, 0, 100, 100);
  frame();
  const float before = worldBox(*top)[1];
  Padding p = layout->padding();
  p.top += 130;
  layout->setPadding(p);
  // No frame runs between the new padding and the check, so this call alone has to move the child.
  // More top padding lowers y.
  rebuildLayoutNow(*column);
  EXPECT_FLOAT_EQ(worldBox(*top)[1], before - 130);
}

// Reads its object's size when the scene starts, as screen controllers do.
struct SizeAtStart : Component {
  // Negative values cannot be a laid-out size, so they show when start() has not run.
  float width = -1, height = -1;
  void start() override {
    width = object().rect().width();
    height = object().rect().height();
  }
};

TEST_F(LayoutTest, RectanglesAreLaidOutBeforeNewComponentsStart) {
  Object* root = canvasRoot();
  Object* panel = engine_->createObject("Panel", root);
  panel->rect().setAnchorMin({0, 0});
  panel->rect().setAnchorMax({1, 0.5f});
  panel->rect().setSizeDelta({-96, 0});
  auto* probe = panel->addComponent<SizeAtStart>();
  // Layout and start() both happen in this one frame. If start() came first, the probe would not
  // hold the stretched size.
  frame();
  EXPECT_FLOAT_EQ(probe->width, screen::canvasWidth() - 96);
  EXPECT_FLOAT_EQ(probe->height, screen::canvasHeight() / 2);
}

TEST_F(LayoutTest, SafeAreaTopInsetIsTheStripAboveTheSafeArea) {
  for (int notch : {0, 80, 133}) {
    screen::setSafeAreaTop(notch);
    const screen::SafeArea safe = screen::safeArea();
    // y + height is the top edge of the safe area measured from the bottom, so what remains of the
    // screen is the inset.
    EXPECT_FLOAT_EQ(screen::height() - (safe.height + safe.y), float(notch));
    EXPECT_FLOAT_EQ(safe.width, float(screen::width()));
  }
  EXPECT_FLOAT_EQ(screen::scale(), 1.0f);
}

}  // namespace
}  // namespace tivrel::test

namespace tivrel::test {
namespace {

TEST(ScreenScale, CanvasUnitsScaleToTheScreenAndWorldCornersAreScreenPixels) {
  // SDL reads this when its video starts, so it must be set before the display is opened; no real
  // screen is then needed.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  struct Case {
    int width, height;
    float scale;
  };
  // The smaller of width / 1080 and height / 2340 wins, so the canvas fits both ways. At 1080 by
  // 1920 the width alone would give 1, but the height gives about 0.82.
  const Case cases[] = {{720, 1560, 720 / 1080.0f}, {1080, 1920, 1920 / 2340.0f}, {2160, 4680, 2}};
  for (const Case& c : cases) {
    Engine engine(std::make_unique<VirtualClock>());
    auto display = ui::Display::open({c.width, c.height});
    ASSERT_NE(display, nullptr);
    engine.setFrameStages(display.get());
    Object* root = engine.createObject("Canvas");
    root->rect().setAnchorMin({0, 0});
    root->rect().setAnchorMax({1, 1});
    root->rect().setSizeDelta({0, 0});
    Object* centre = engine.createObject("Centre", root);
    centre->rect().setSizeDelta({100, 50});
    engine.step();
    EXPECT_FLOAT_EQ(screen::scale(), c.scale);
    const auto corners = root->rect().worldCorners();
    // Corner 2 is the upper right one, opposite corner 0, so on the root it equals the screen size
    // in pixels.
    EXPECT_FLOAT_EQ(corners[2].x, float(c.width));
    EXPECT_FLOAT_EQ(corners[2].y, float(c.height));
    const auto middle = centre->rect().worldCorners();
    EXPECT_NEAR((middle[0].x + middle[2].x) / 2, c.width / 2.0f, 1e-3);
    EXPECT_NEAR(middle[2].x - middle[0].x, 100 * c.scale, 1e-3);
    EXPECT_NEAR(middle[2].y - middle[0].y, 50 * c.scale, 1e-3);
  }
}

}  // namespace
}  // namespace tivrel::test
