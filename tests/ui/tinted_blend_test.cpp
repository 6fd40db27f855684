// Tinted pictures blended into a headless frame directly give the same bytes as SDL's own
// blit of the tinted texture: the arithmetic on random pixels of every alpha, and whole frames
// of tinted sprites (also partly off the frame, on fractional positions, under group opacity)
// drawn both ways.
#include "platform/engine/ui/tinted_blend.h"

#include <SDL.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/engine/ui/render_target.h"
#include "platform/engine/ui/renderer.h"
#include "platform/engine/ui/sprite_store.h"
#include "tests/ui/ui_fixture.h"

namespace tivrel::test {
namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// A surface of random ARGB8888 pixels; alphas drawn from 0, 255 and everything between.
SurfacePtr randomSurface(int w, int h, std::mt19937& random) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888),
               SDL_FreeSurface);
  std::uniform_int_distribution<std::uint32_t> any;
  for (int row = 0; row < h; ++row) {
    auto* p =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + row * s->pitch);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = any(random);
      const std::uint32_t kind = v % 4;
      p[x] = kind == 0 ? v & 0x00ffffff : kind == 1 ? v | 0xff000000 : v;
    }
  }
  return s;
}

SurfacePtr copyOf(const SDL_Surface& s) {
  return SurfacePtr(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&s), s.format->format, 0),
                    SDL_FreeSurface);
}

bool sameBytes(const SDL_Surface& a, const SDL_Surface& b) {
  for (int row = 0; row < a.h; ++row) {
    if (std::memcmp(static_cast<const std::uint8_t*>(a.pixels) + row * a.pitch,
                    static_cast<const std::uint8_t*>(b.pixels) + row * b.pitch, a.w * 4) != 0) {
      return false;
    }
  }
  return true;
}

TEST(TintedBlendTest, BlendsAsSdlBlitsATintedPicture) {
  struct Case {
    ui::Tint tint;
    int x, y;
  };
  const Case cases[] = {
      {{128, 125, 138, 255}, 20, 30},  // a colour tint, inside the frame
      {{48, 184, 0, 255}, -17, -9},    // clipped at the top left
      {{255, 184, 0, 128}, 90, 70},    // with an alpha tint, clipped at the bottom right
      {{0, 0, 0, 1}, 5, 5},            // almost transparent
      {{26, 26, 28, 0}, 0, 0},         // transparent
      {{200, 255, 255, 255}, 200, 5},  // wholly off the frame
  };
  std::mt19937 random(17);
  for (const Case& c : cases) {
    const SurfacePtr picture = randomSurface(61, 47, random);
    const SurfacePtr frame = randomSurface(120, 100, random);
    const SurfacePtr expected = copyOf(*frame);
    SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(picture.get(), c.tint.r, c.tint.g, c.tint.b);
    SDL_SetSurfaceAlphaMod(picture.get(), c.tint.a);
    SDL_Rect at{c.x, c.y, picture->w, picture->h};
    ASSERT_EQ(SDL_BlitSurface(picture.get(), nullptr, expected.get(), &at), 0);
    ASSERT_TRUE(ui::blendTinted(*picture, *frame, c.x, c.y, c.tint));
    EXPECT_TRUE(sameBytes(*frame, *expected))
        << "tint " << int(c.tint.r) << "," << int(c.tint.g) << "," << int(c.tint.b) << ","
        << int(c.tint.a) << " at " << c.x << "," << c.y;
  }
}

class TintedFrameTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("tinted-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "Images");
    // Soft edges and a half-transparent middle: pixels of every alpha.
    std::ofstream(dir_ / "Images" / "disc.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
        << R"(<circle cx="5" cy="5" r="4.7" fill="#d0e0f0" stroke="#203040" stroke-width="0.6"/>)"
        << R"(<circle cx="5" cy="5" r="2" fill="#ffffff" fill-opacity="0.4"/></svg>)";
    ui::setSpriteRoot(dir_.string());
  }
  void TearDown() override {
    ui::setSpriteRoot("");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    UiTest::TearDown();
  }
  std::filesystem::path dir_;
};

TEST_F(TintedFrameTest, AFrameOfTintedSpritesIsTheSameAsSdlDrawsIt) {
  struct Case {
    float x, y, w, h;
    Color tint;
    float groupAlpha;
  };
  const Case cases[] = {
      {100, 100, 168, 168, {0.5f, 0.49f, 0.54f, 1}, 1},
      {300.6f, 120.4f, 72, 72, {0.19f, 0.72f, 0, 1}, 1},
      {-30.5f, 2290, 80, 80, {1, 0.72f, 0, 1}, 1},          // off the left and top edges
      {1000, -20, 90, 90, {0.83f, 0.84f, 0.85f, 0.6f}, 1},  // off the right and bottom
      {500, 500, 167.6f, 168, {0.1f, 0.1f, 0.11f, 1}, 1},   // drawn scaled by SDL
      {300, 500, 72, 140, {0.1f, 0.1f, 0.11f, 1}, 1},       // a square picture, scaled
      {500, 800, 100, 100, {0.3f, 0.6f, 0.9f, 1}, 0.5f},
      {700, 800, 100, 100, {1, 1, 1, 1}, 1},  // untinted: SDL's own blit
  };
  Object* root = canvasRoot();
  root->addComponent<Image>()->setColor({0.9f, 0.95f, 1, 1});
  for (const Case& c : cases) {
    Object* group = box("Group", root, 0, 0, 1080, 2340);
    group->addComponent<GroupOpacity>()->setAlpha(c.groupAlpha);
    auto* image = box("Disc", group, c.x, c.y, c.w, c.h)->addComponent<Image>();
    image->setSprite("Images/disc");
    image->setColor(c.tint);
  }
  frame();
  const auto direct = capture::screen();
  ASSERT_TRUE(direct.has_value());
  // The same objects through SDL alone.
  auto target = ui::RenderTarget::offscreen(1080, 2340);
  ASSERT_NE(target, nullptr);
  ui::Renderer throughSdl(target->renderer(), target->width(), target->height());
  throughSdl.draw(*engine_);
  const auto expected = target->read(0, 0, 1080, 2340);
  ASSERT_TRUE(expected.has_value());
  EXPECT_TRUE(direct->pixels == expected->pixels);
}

}  // namespace
}  // namespace tivrel::test
