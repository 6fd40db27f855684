// Drawing: group opacity, sprites (SVG at the drawn size, PNG, tint, missing), capture of a
// screen rectangle with y from the bottom, and frames that are not drawn again.
#include <filesystem>
#include <fstream>

#include "platform/engine/ui/sprite_store.h"
#include "platform/log.h"
#include "tests/ui/ui_fixture.h"

namespace tivrel::test {
namespace {

using RenderTest = UiTest;

// Draws a few coloured rectangles, sprites or labels, then reads pixels back from the screen or
// looks at the renderer's counters and caches. Scenes are built on the canvas root, and nothing
// reaches the screen until frame() runs. Colours that come from blending or scaling are compared
// with a tolerance, plain fills exactly. The counter tests depend on idle frames being skipped, so
// a test that needs a second drawing has to change something first. Sprite tests use a temporary
// image directory and collect logged warnings.
bool near(const Rgb& a, const Rgb& b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

TEST_F(RenderTest, GroupOpacityAlphaScalesTheSubtreesDrawing) {
  const float alphas[] = {1.0f, 0.5f, 0.25f, 0.0f};
  Object* root = canvasRoot();
  root->addComponent<Image>()->setColor({1, 1, 1, 1});
  std::vector<Object*> groups;
  for (int i = 0; i < 4; ++i) {
    Object* g = box("Group", root, 100.0f + i * 200, 100, 150, 150);
    g->addComponent<GroupOpacity>()->setAlpha(alphas[i]);
    // The red fill sits two levels below the opacity, so the alpha has to pass through an object
    // that draws nothing.
    Object* inner = box("Inner", g, 0, 0, 150, 150);
    filled("Red", inner, 0, 0, 150, 150, {1, 0, 0, 1});
  }
  frame();
  for (int i = 0; i < 4; ++i) {
    // Red over white keeps the red channel at 255, while green and blue show the white that comes
    // through: 128 at alpha 0.5 and 191 at 0.25.
    const int expected = static_cast<int>(255 * (1 - alphas[i]) + 0.5f);
    EXPECT_TRUE(near(screenPixel(175 + i * 200, 175), {255, expected, expected}))
        << "alpha " << alphas[i] << ": " << screenPixel(175 + i * 200, 175);
  }
}

TEST_F(RenderTest, ScreenRectReadsTheRectangleWithYFromTheBottom) {
  Object* root = canvasRoot();
  root->addComponent<Image>()->setColor({0, 0, 0, 1});
  // Dividing by 255 gives colours that come back as exact bytes, so the check needs no tolerance.
  filled("Green", root, 100, 300, 40, 20, {10 / 255.0f, 200 / 255.0f, 30 / 255.0f, 1});
  filled("Blue", root, 100, 320, 40, 20, {0, 0, 1, 1});
  frame();

  const RgbImage green = grab(100, 300, 40, 20);
  ASSERT_EQ(green.width, 40);
  ASSERT_EQ(green.height, 20);
  ASSERT_EQ(green.pixels.size(), 40u * 20 * 3);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(pixelAt(green, x, y), (Rgb{10, 200, 30})) << x << "," << y;

  // Half above the green rectangle: the blue one on the top rows, green below.
  const RgbImage straddle = grab(100, 310, 40, 20);
  // The rectangle is placed from the bottom, but row 0 of the image is its top. The grab covers y
  // 310 to 329, so rows 0 to 9 are blue and rows 10 to 19 green.
  EXPECT_EQ(pixelAt(straddle, 5, 0), (Rgb{0, 0, 255}));
  EXPECT_EQ(pixelAt(straddle, 5, 19), (Rgb{10, 200, 30}));
  EXPECT_EQ(screenPixel(99, 300), (Rgb{0, 0, 0}));

  const auto whole = capture::screen();
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->width, screen::width());
  EXPECT_EQ(whole->height, screen::height());
}

TEST_F(RenderTest, ScreenRectOutsideTheScreenIsNone) {
  frame();
  const int w = screen::width(), h = screen::height();
  // A rectangle that is only partly on the screen is refused, not clipped, and so is one without
  // width.
  const std::array<std::array<int, 4>, 5> outside = {
      {{-1, 0, 10, 10}, {0, -1, 10, 10}, {w - 5, 0, 10, 10}, {0, h - 5, 10, 10}, {0, 0, 0, 10}}};
  for (const auto& r : outside) EXPECT_FALSE(capture::screenRect(r[0], r[1], r[2], r[3]));
  // Touching the far edges is still inside, which pins the limit to x + width <= screen width.
  EXPECT_TRUE(capture::screenRect(w - 10, h - 10, 10, 10));
}

TEST_F(RenderTest, AFrameStartsBlackUnlessAnOpaqueFillCoversItFirst) {
  // Each case draws over a red frame drawn before it; a frame not covered shows black.
  struct Case {
    const char* what;
    Color fill;
    float x, w;
    Rgb expected;
  };
  // The sampled pixel is (5, 5). Half blue over black gives 128 with no red; red left from the
  // frame before would show in the red channel. The last fill starts at x = 10, so the pixel is
  // bare.
  const Case cases[] = {
      {"opaque over the whole frame", {0, 0, 1, 1}, 0, 1080, {0, 0, 255}},
      {"half transparent", {0, 0, 1, 0.5f}, 0, 1080, {0, 0, 128}},
      {"not over the whole width", {0, 0, 1, 1}, 10, 1070, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Object* root = canvasRoot();
    Object* red = filled("Red", root, 0, 0, 1080, 2340, {1, 0, 0, 1});
    frame();
    // Makes sure there really is a red frame to be left over; otherwise the black cases would
    // prove nothing.
    ASSERT_EQ(screenPixel(5, 5), (Rgb{255, 0, 0}));
    red->setActive(false);
    filled("Fill", root, c.x, 0, c.w, 2340, c.fill);
    frame();
    EXPECT_TRUE(near(screenPixel(5, 5), c.expected, 1)) << c.what << ": " << screenPixel(5, 5);
    engine_->destroyNow(root);
  }
}

TEST_F(RenderTest, UnchangedFramesAreNotDrawnAgain) {
  Object* root = canvasRoot();
  auto* label = box("Text", root, 0, 0, 500, 100)->addComponent<Label>();
  label->setText("1");
  frame();
  // Read after the first frame, so the checks count only later drawings and do not depend on how
  // many came before.
  const long long drawn = display_->framesDrawn();
  frame();
  frame();
  EXPECT_EQ(display_->framesDrawn(), drawn);
  label->setText("2");
  frame();
  EXPECT_EQ(display_->framesDrawn(), drawn + 1);
  frame();
  EXPECT_EQ(display_->framesDrawn(), drawn + 1);
}

TEST_F(RenderTest, TextIsRasterisedAgainOnlyWhenItsTextOrSizeChanges) {
  Object* root = canvasRoot();
  auto* label = box("Text", root, 0, 0, 500, 100)->addComponent<Label>();
  label->setText("שלום");
  frame();
  const long long first = display_->renderer().texts().rasterised();
  struct Step {
    void (*change)(Label&);
    long long newTexts;
  };
  // Colour and position are applied when the text is drawn, so the stored raster is reused. A new
  // string, font size or weight changes the glyph shapes and costs one raster each.
  const Step steps[] = {
      {[](Label& l) {
         l.setColor({1, 0, 0, 1});
       },
       0},
      {[](Label& l) {
         l.object().rect().setAnchoredPosition({10, 10});
       },
       0},
      {[](Label& l) { l.setText("שלום!"); }, 1},
      {[](Label& l) { l.setFontSize(30); }, 1},
      {[](Label& l) { l.setBold(true); }, 1},
  };
  long long expected = first;
  for (const Step& s : steps) {
    s.change(*label);
    frame();
    // The second frame shows that a new raster is kept and not made again.
    frame();
    expected += s.newTexts;
    EXPECT_EQ(display_->renderer().texts().rasterised(), expected);
  }
  // Four different rasters were made, but only the one in use is still held.
  EXPECT_EQ(display_->renderer().texts().size(), 1u);
}

class SpriteTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's files.
    dir_ = std::filesystem::temp_directory_path() / ("ui_sprites_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "Images");
    ui::setSpriteRoot(dir_.string());
    sink_ = log::addSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Warning) warnings_.emplace_back(line);
    });
  }
  void TearDown() override {
    // The sink captures this fixture, so it must be gone before the fixture is destroyed.
    log::removeSink(sink_);
    ui::setSpriteRoot("");
    std::filesystem::remove_all(dir_);
    UiTest::TearDown();
  }

  std::filesystem::path dir_;
  std::vector<std::string> warnings_;
  int sink_ = 0;
};

TEST_F(SpriteTest, SvgAndPngSpritesAreDrawnTintedOverTheRectangle) {
  // A white square with a black left half, so stretching and tint both show.
  std::ofstream(dir_ / "Images" / "half.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
      << R"(<rect width="10" height="10" fill="#ffffff"/><rect width="5" height="10" fill="#000000"/></svg>)";
  RgbImage png{2, 1, {0, 0, 0, 255, 255, 255}};
  ASSERT_TRUE(capture::writePng(png, (dir_ / "Images" / "pair.png").string()));

  Object* root = canvasRoot();
  // The grey background matches none of the expected colours, so a sprite that was not drawn
  // cannot pass.
  root->addComponent<Image>()->setColor({0.5f, 0.5f, 0.5f, 1});
  struct Case {
    const char* sprite;
    Color tint;
    Rgb right;
  };
  // Tint multiplies the sprite's colours: the black half stays black under each tint and the white
  // half takes the tint's colour.
  const Case cases[] = {{"Images/half", {1, 1, 1, 1}, {255, 255, 255}},
                        {"Images/half", {0, 0, 1, 1}, {0, 0, 255}},
                        {"Images/pair", {1, 0, 0, 1}, {255, 0, 0}}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    Object* o = box("Sprite", root, 100, 100.0f + i * 300, 400, 200);
    auto* image = o->addComponent<Image>();
    image->setSprite(cases[i].sprite);
    image->setColor(cases[i].tint);
  }
  frame();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const int y = 200 + static_cast<int>(i) * 300;
    // The samples lie 20 pixels inside the left and right edges. They show that the square image
    // was stretched over the full 400 and stay away from the middle, where scaling may blend the
    // halves.
    EXPECT_TRUE(near(screenPixel(120, y), {0, 0, 0}, 8)) << i << ": " << screenPixel(120, y);
    EXPECT_TRUE(near(screenPixel(480, y), cases[i].right, 8)) << i << ": " << screenPixel(480, y);
  }
  EXPECT_TRUE(warnings_.empty());
  // One texture per size an SVG is drawn at; one for a PNG whatever its size.
  EXPECT_EQ(display_->renderer().sprites().size(), 2u);
  Object* small = box("Small", root, 600, 100, 40, 20);
  small->addComponent<Image>()->setSprite("Images/half");
  box("SmallPng", root, 600, 200, 40, 20)->addComponent<Image>()->setSprite("Images/pair");
  frame();
  // The SVG at 40 by 20 adds one texture to the one at 400 by 200; the small PNG reuses its own.
  EXPECT_EQ(display_->renderer().sprites().size(), 3u);
}

TEST_F(SpriteTest, MissingSpriteIsLoggedOnceAndDrawnAsAPlaceholder) {
  Object* root = canvasRoot();
  root->addComponent<Image>()->setColor({1, 1, 1, 1});
  auto* image = box("Missing", root, 100, 100, 200, 200)->addComponent<Image>();
  image->setSprite("Images/Nowhere/cell");
  frame();
  // The slight alpha change forces a second drawing. Without it the frame would be skipped, and a
  // warning on every drawing would go unnoticed.
  image->setColor({1, 1, 1, 0.99f});
  frame();
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("Images/Nowhere/cell"), std::string::npos);
  // Sampled one pixel inside the left edge, where the placeholder is magenta; the tolerance covers
  // the 0.99 alpha.
  EXPECT_TRUE(near(screenPixel(101, 200), {255, 0, 255}, 8)) << screenPixel(101, 200);
}

}  // namespace
}  // namespace tivrel::test
