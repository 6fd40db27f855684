#pragma once
// A headless engine and display with a small resources folder of house creatives, for the
// desktop advertising kit's own tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/ads.h"
#include "platform/desktop/ads/house_creatives.h"
#include "platform/desktop/ads/house_kit.h"
#include "platform/engine/engine_core.h"
#include "platform/engine/ui/display.h"
#include "platform/engine/ui/sprite_store.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "tests/desktop/temp_dir.h"

namespace tivrel::ads::testing {

/// A one-colour SVG standing in for a creative.
inline std::string fixtureSprite(int width, int height) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
         "\" height=\"" + std::to_string(height) +
         "\"><rect width=\"100%\" height=\"100%\" fill=\"#30B800\"/></svg>";
}

class HouseAdsTest : public ::testing::Test {
 protected:
  // Game time each frame advances, so that a countdown of seconds takes a few frames.
  static constexpr double kFrameStep = 0.25;

  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

  void SetUp() override {
    for (const char* sprite : {desktop::kRewardedCreative, desktop::kInterstitialCreative})
      tivrel::testing::writeFile(spriteFile(sprite), fixtureSprite(108, 192));
    tivrel::testing::writeFile(spriteFile(desktop::kBannerCreative), fixtureSprite(320, 50));
    tivrel::testing::writeFile(spriteFile("Images/Common/Dark/close"), fixtureSprite(96, 96));
    resources::setRoot(resourcesDir_.path().string());
    ui::setSpriteResolver([](const std::string& path) { return resources::find(path); });
    engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>(kFrameStep));
    display_ = ui::Display::open({});
    ASSERT_NE(display_, nullptr);
    engine_->setFrameStages(display_.get());
  }

  void TearDown() override {
    engine_.reset();
    display_.reset();
    resources::setRoot("");
  }

  /// The file of a creative's sprite path in the fixture's resources folder.
  std::filesystem::path spriteFile(const std::string& sprite) const {
    return resourcesDir_.path() / (sprite + ".svg");
  }

  /// Runs frames.
  void frames(int count = 1) {
    for (int i = 0; i < count; ++i) engine_->step();
  }

  /// Clicks the middle of an object's world rectangle through the display's input.
  void clickOn(const Object& o) {
    const auto c = o.rect().worldCorners();
    display_->injectClick((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
    frames();
  }

  /// The last root in drawing order.
  Object* topRoot() const { return engine_->root(engine_->rootCount() - 1); }

  tivrel::testing::TempDir resourcesDir_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<ui::Display> display_;
  desktop::HouseKit kit_;
};

}  // namespace tivrel::ads::testing
