// The game's screen on a phone's page: upright pages are filled, a landscape page shows the
// game upright at the shape it started with, the insets keep the screen off the home
// indicator and the rounded corners and give its top its safe area, and sizes that are not
// sizes place nothing.
#include "platform/web/app/page_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/ui/screen.h"

namespace tivrel::web {
namespace {

// Shapes are width divided by height, so a value below 1 is upright.
constexpr double kPhoneShape = 390.0 / 844.0;
constexpr double kReferenceShape = screen::kReferenceWidth / screen::kReferenceHeight;

// A view is width, height, pixel ratio and insets in the order top, right, bottom, left, in page
// units. The expected placement is in device pixels: size, box as x, y, width, height, then the
// safe area at the top.
struct PlaceCase {
  const char* what;
  PageView view;
  double shape;
  ScreenPlacement expected;
};

TEST(PageGeometryTest, TheScreenTakesTheLargestBoxOfItsShapeInTheUsablePart) {
  // The left, right and bottom insets shrink the usable part, but the top one does not: it becomes
  // safe area inside the screen. In the fourth case 780 pixels of width give a height of 1688 in
  // 1800, so the box starts at 56 and only 80 - 56 = 24 pixels of the inset still cover it. In the
  // fifth, 390 - 21 units give 1107 pixels of height and 512 of width, centred in the 2250 between
  // the side insets: 141 + 869 = 1010.
  const PlaceCase cases[] = {
      {"upright phone", {390, 844, 3, {}}, kPhoneShape, {1170, 2532, {0, 0, 1170, 2532}, 0}},
      {"turned phone: upright in the middle",
       {844, 390, 3, {}},
       kPhoneShape,
       {541, 1170, {996, 0, 541, 1170}, 0}},
      {"notch and home indicator",
       {390, 844, 3, {47, 0, 34, 0}},
       390.0 / 810.0,
       {1170, 2430, {0, 0, 1170, 2430}, 141}},
      {"a taller page than the shape: centred, the top inset partly above it",
       {390, 900, 2, {40, 0, 0, 0}},
       kPhoneShape,
       {780, 1688, {0, 56, 780, 1688}, 24}},
      {"turned with the notch at the side",
       {844, 390, 3, {0, 47, 21, 47}},
       kPhoneShape,
       {512, 1107, {1010, 0, 512, 1107}, 0}},
      {"a keyboard takes the lower half",
       {390, 400, 3, {47, 0, 0, 0}},
       kPhoneShape,
       {555, 1200, {308, 0, 555, 1200}, 141}},
  };
  for (const PlaceCase& c : cases) {
    const std::optional<ScreenPlacement> placed = placeScreen(c.view, c.shape);
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(placed) << c.what;
    EXPECT_EQ(placed->width, c.expected.width) << c.what;
    EXPECT_EQ(placed->height, c.expected.height) << c.what;
    EXPECT_EQ(placed->area, c.expected.area) << c.what;
    EXPECT_EQ(placed->safeAreaTop, c.expected.safeAreaTop) << c.what;
    // Never outside the usable part, always at the shape (to a pixel of rounding).
    const double ratio = c.view.pixelRatio;
    // The single pixel of slack covers rounding when the box is centred. No bound is checked at
    // the top, since the screen may reach under that inset.
    EXPECT_GE(placed->area.x, std::lround(c.view.insets.left * ratio) - 1) << c.what;
    EXPECT_LE(placed->area.x + placed->area.w,
              std::lround((c.view.width - c.view.insets.right) * ratio) + 1)
        << c.what;
    EXPECT_LE(placed->area.y + placed->area.h,
              std::lround((c.view.height - c.view.insets.bottom) * ratio) + 1)
        << c.what;
    EXPECT_NEAR(placed->width, placed->height * c.shape, 1.0) << c.what;
  }
}

// The shape comes from the usable part, so a bottom inset of 34 turns 844 into 810. A page wider
// than it is tall gives the reference shape instead, as its own would make a sideways game. A
// square still counts as upright and keeps 1.0.
TEST(PageGeometryTest, AGameStartedUprightKeepsThePagesShapeAndOneStartedTurnedTheReference) {
  struct Case {
    const char* what;
    PageView view;
    double shape;
  } const cases[] = {
      {"upright", {390, 844, 3, {}}, kPhoneShape},
      {"upright, less the home indicator", {390, 844, 3, {47, 0, 34, 0}}, 390.0 / 810.0},
      {"turned", {844, 390, 3, {}}, kReferenceShape},
      {"square", {500, 500, 1, {}}, 1.0},
  };
  for (const Case& c : cases) {
    const std::optional<double> shape = startingShape(c.view);
    ASSERT_TRUE(shape) << c.what;
    EXPECT_DOUBLE_EQ(*shape, c.shape) << c.what;
  }
}

TEST(PageGeometryTest, TheSafeAreaKeepsTheDeepestShareATopInsetHasCovered) {
  // The steps are one sequence and their order matters: the first turned page expects 0 because no
  // top inset has been seen yet, while the same view later expects 64.
  struct Step {
    const char* what;
    PageView view;
    int safeAreaTop;
  } const steps[] = {
      {"turned: the notch is at the side", {844, 390, 3, {0, 47, 21, 47}}, 0},
      {"upright: the notch is at the top", {390, 844, 3, {47, 0, 34, 0}}, 141},
      {"turned again: the same share of the smaller screen",
       {844, 390, 3, {0, 47, 21, 47}},
       64},  // 141 of 2430 pixels, of 1107
      {"upright again", {390, 844, 3, {47, 0, 34, 0}}, 141},
  };
  // Lives outside the loop because keptSafeAreaTop updates it through the argument. It holds a
  // share of the height, not pixels, so it carries over to a screen of another size: 141 / 2430 of
  // 1107 is about 64.
  double deepest = 0;
  for (const Step& step : steps) {
    const std::optional<ScreenPlacement> placed = placeScreen(step.view, kPhoneShape);
    ASSERT_TRUE(placed) << step.what;
    EXPECT_EQ(keptSafeAreaTop(*placed, deepest), step.safeAreaTop) << step.what;
  }
}

TEST(PageGeometryTest, ViewsThatAreNotSizesPlaceNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Insets can use up the page as well: 200 on each side exceeds a width of 390, and 900 exceeds a
  // height of 844. NaN compares false with everything, so a plain test for zero or less would let
  // it through. The last view shows that a NaN top inset is refused even though the top does not
  // shrink the usable part.
  const PageView views[] = {
      {0, 0, 3, {}},
      {390, 844, 0, {}},
      {nan, 844, 3, {}},
      {390, inf, 3, {}},
      {390, 844, nan, {}},
      {390, 844, 3, {0, 200, 0, 200}},
      {390, 844, 3, {0, 0, 900, 0}},
      {-390, 844, 3, {}},
      {390, 844, 3, {nan, 0, 0, 0}},
  };
  for (const PageView& view : views) {
    EXPECT_FALSE(startingShape(view)) << view.width << "x" << view.height;
    EXPECT_FALSE(placeScreen(view, kPhoneShape)) << view.width << "x" << view.height;
  }
  // A good view is still refused when the shape itself is zero or NaN.
  EXPECT_FALSE(placeScreen({390, 844, 3, {}}, 0));
  EXPECT_FALSE(placeScreen({390, 844, 3, {}}, nan));
}

}  // namespace
}  // namespace tivrel::web
