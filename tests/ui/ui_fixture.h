#pragma once
// A headless engine with a display for UI tests: offscreen video, virtual clock, the default
// 1080 x 2340 screen (one pixel per layout unit), and helpers to make rectangles and read pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/capture.h"
#include "platform/engine/engine_core.h"
#include "platform/engine/ui/display.h"
#include "platform/ui.h"

namespace tivrel::test {

/// An RGB pixel.
struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& p) {
  return os << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

/// Pixel (x, row) of an image, rows from the top.
inline Rgb pixelAt(const RgbImage& image, int x, int row) {
  const std::size_t i = (static_cast<std::size_t>(row) * image.width + x) * 3;
  return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

class UiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

  void SetUp() override {
    engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>());
    display_ = ui::Display::open({});
    ASSERT_NE(display_, nullptr);
    engine_->setFrameStages(display_.get());
  }

  void TearDown() override {
    engine_.reset();
    display_.reset();
    screen::setSafeAreaTop(0);
  }

  /// An object whose lower-left corner sits at (x, y) of its parent, w x h units.
  Object* box(const std::string& name, Object* parent, float x, float y, float w, float h) {
    Object* o = engine_->createObject(name, parent);
    o->rect().setAnchorMin({0, 0});
    o->rect().setAnchorMax({0, 0});
    o->rect().setPivot({0, 0});
    o->rect().setSizeDelta({w, h});
    o->rect().setAnchoredPosition({x, y});
    return o;
  }

  /// A filled rectangle of one colour.
  Object* filled(const std::string& name, Object* parent, float x, float y, float w, float h,
                 Color c) {
    Object* o = box(name, parent, x, y, w, h);
    o->addComponent<Image>()->setColor(c);
    return o;
  }

  /// A root that covers the whole canvas.
  Object* canvasRoot(const std::string& name = "Canvas") {
    Object* o = engine_->createObject(name);
    o->rect().setAnchorMin({0, 0});
    o->rect().setAnchorMax({1, 1});
    o->rect().setSizeDelta({0, 0});
    return o;
  }

  /// Runs one frame.
  void frame() { engine_->step(); }

  /// The screen pixels of a rectangle (y from the bottom) after the last frame.
  RgbImage grab(int x, int y, int w, int h) {
    std::optional<RgbImage> image = capture::screenRect(x, y, w, h);
    EXPECT_TRUE(image.has_value());
    return image.value_or(RgbImage{});
  }

  /// The screen pixel at world point (x, y).
  Rgb screenPixel(int x, int y) { return pixelAt(grab(x, y, 1, 1), 0, 0); }

  /// World lower-left corner and size of an object's rectangle.
  static std::array<float, 4> worldBox(const Object& o) {
    const auto c = o.rect().worldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }

  std::unique_ptr<Engine> engine_;
  std::unique_ptr<ui::Display> display_;
};

}  // namespace tivrel::test
