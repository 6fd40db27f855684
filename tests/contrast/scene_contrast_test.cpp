// Every text of the shipped screens, in both themes and both palettes, against what it is drawn
// on: at least 4.5:1, or 3:1 for large text, and in the dark theme no text on a near-white
// control. The scenes are the shipped files with the game's
// controllers left out (only the drawing components and the result tiles run), so each screen
// shows as its file draws it, every popup and notice included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Scripts/StatusColors.h"
#include "Scripts/StatusTile.h"
#include "platform/audio.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine_core.h"
#include "platform/engine/ui/display.h"
#include "platform/preferences.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "tests/contrast/contrast_checker.h"
#include "tests/desktop/temp_dir.h"

namespace tivrel::testing {
namespace {

struct Case {
  const char* scene;
  const char* theme;
  Palette palette;
};

/// The scene's entries with the components this process does not know left out.
void keepDrawingComponents(nlohmann::json& entry) {
  if (entry.contains("components")) {
    auto& components = entry["components"];
    for (auto it = components.begin(); it != components.end();)
      it = registry::findByName(it->at("type").get<std::string>()) ? it + 1 : components.erase(it);
  }
  if (entry.contains("children"))
    for (auto& child : entry["children"]) keepDrawingComponents(child);
}

class SceneContrastTest : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ui::registerComponents();
    audio::registerComponents();
    registerComponent<StatusTile>("StatusTile");
  }
  void SetUp() override {
    mainthread::adoptCurrentThread();
    preferences::open(dir_.file("preferences"));
    engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>());
    ui::Display::Options screen;
    screen.width = 540;
    screen.height = 1170;
    display_ = ui::Display::open(screen);
    ASSERT_NE(display_, nullptr);
    engine_->setFrameStages(display_.get());
    ui::setSpriteResolver([](const std::string& p) { return resources::find(p); });
    engine_->setSceneResolver([this](const std::string& name) {
      return (dir_.path() / "Scenes" / (name + ".json")).string();
    });
  }
  void TearDown() override {
    engine_.reset();
    display_.reset();
  }
  /// Loads the shipped scene without its controllers.
  void load(const std::string& name) {
    std::ifstream in(resources::root() + "/Scenes/" + name + ".json");
    nlohmann::json scene = nlohmann::json::parse(in);
    for (auto& entry : scene["objects"]) keepDrawingComponents(entry);
    std::filesystem::create_directories(dir_.path() / "Scenes");
    std::ofstream(dir_.path() / "Scenes" / (name + ".json")) << scene.dump();
    ASSERT_TRUE(engine_->loadSceneNow(name)) << engine_->lastSceneError();
  }

  TempDir dir_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<ui::Display> display_;
};

TEST_P(SceneContrastTest, EveryTextIsReadableOnWhatItIsDrawnOn) {
  const Case& c = GetParam();
  setPalette(c.palette);
  load(c.scene);
  Object* shown = nullptr;
  for (Object* root : engine_->roots()) {
    if (root->name() != "Light" && root->name() != "Dark") continue;
    root->setActive(root->name() == c.theme);
    if (root->name() == c.theme) shown = root;
  }
  ASSERT_NE(shown, nullptr) << "no root named " << c.theme;
  const std::vector<TextContrast> texts = measureTexts(*engine_, *shown);
  EXPECT_GE(texts.size(), 5u) << "the screen's texts were measured";
  EXPECT_EQ(failures(texts), "");
  if (std::string(c.theme) == "Dark") EXPECT_EQ(onNearWhite(texts), "") << "a glaring control";
}

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const char* scene : {"SplashScreen", "MainScene", "GameScene", "SettingsScene"})
    for (const char* theme : {"Light", "Dark"})
      for (Palette palette : {Palette::Standard, Palette::ColorBlind})
        all.push_back({scene, theme, palette});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Screens, SceneContrastTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                           return std::string(info.param.scene) + info.param.theme +
                                  (info.param.palette == Palette::ColorBlind ? "ColorBlind" : "");
                         });

}  // namespace
}  // namespace tivrel::testing
