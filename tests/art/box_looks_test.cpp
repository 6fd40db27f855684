// The board boxes look as the board needs: a neutral box shows its border, the focused box's
// border stands out more, and the light box tinted with a result colour reads as a filled box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/art/sprite_raster.h"

namespace tivrel::art {
namespace {

constexpr int kSize = 180;  // A board box's side on the reference canvas.

struct BoxSamples {
  Rgba edge;    // on the middle of the left side, inside the border
  Rgba centre;  // in the middle of the box
};

BoxSamples sampleBox(const std::string& spritePath) {
  SurfacePtr surface = renderSvg(svgFile(spritePath), kSize);
  EXPECT_NE(surface, nullptr) << spritePath;
  if (!surface) return {};
  return {pixelAt(surface.get(), 1, kSize / 2), pixelAt(surface.get(), kSize / 2, kSize / 2)};
}

int contrast(Rgba a, Rgba b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

Rgba hex(unsigned value) {
  return {int(value >> 16 & 0xFF), int(value >> 8 & 0xFF), int(value & 0xFF), 255};
}

TEST(BoxLooks, FocusedBoxBorderStandsOutMoreThanTheNeutralOne) {
  const struct {
    const char* box;
    const char* focused;
  } themes[] = {{"Images/GameScene/Light/WhiteBox", "Images/GameScene/Light/WhiteBoxIndicator"},
                {"Images/GameScene/Dark/WhiteBox", "Images/GameScene/Dark/WhiteBoxIndicator"}};
  for (const auto& theme : themes) {
    SCOPED_TRACE(theme.box);
    const BoxSamples box = sampleBox(theme.box);
    const BoxSamples focused = sampleBox(theme.focused);
    EXPECT_EQ(box.edge.a, 255);
    EXPECT_EQ(box.centre.a, 255);
    EXPECT_GE(contrast(box.edge, box.centre), 24) << "the neutral border does not show";
    EXPECT_GT(contrast(focused.edge, focused.centre), contrast(box.edge, box.centre) + 24);
  }
}

TEST(BoxLooks, TintedLightBoxReadsAsAFilledBox) {
  const BoxSamples box = sampleBox("Images/GameScene/Light/WhiteBox");
  for (unsigned colour : {0x807E89u, 0xFFB800u, 0x30B800u}) {
    SCOPED_TRACE(colour);
    const Rgba tint = hex(colour);
    const Rgba edge = tinted(box.edge, tint), centre = tinted(box.centre, tint);
    EXPECT_LE(contrast(centre, tint), 1) << "the fill is not the result colour";
    // The border keeps at least 80 % of the fill's brightness, so it nearly vanishes.
    for (auto channel : {&Rgba::r, &Rgba::g, &Rgba::b})
      EXPECT_GE(edge.*channel * 5, centre.*channel * 4);
  }
}

}  // namespace
}  // namespace tivrel::art
