/*
 * Gives each test its own engine, display, clock and user, and stands in for what precedes the
 * main screen by creating a shell and a music object before the scene is loaded. SetUp builds the
 * parts, the test adjusts user_ and calls openScene, and later loads go through reopenScene, which
 * reuses the same shell. Object lookups throw when nothing matches, and the themed ones search
 * below the root that colorMode_ selects.
 */
#include "tests/mainscreen/main_screen_fixture.h"

#include <cstdlib>

#include "Scripts/AdsHandler.h"
#include "Scripts/AppHandler.h"
#include "Scripts/Functions.h"
#include "Scripts/MusicHandler.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/capture.h"
#include "platform/preferences.h"
#include "platform/resources.h"
#include "tests/support/headless_game.h"

namespace tivrel::testing {

std::string solidPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Pixels are interleaved RGB, three bytes each, so an 8 x 8 picture holds 192 bytes before
  // encoding.
  RgbImage image{width, height, {}};
  for (int i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {r, g, b});
  const std::vector<std::uint8_t> file = capture::encodePng(image);
  return std::string(file.begin(), file.end());
}

void MainScreenTest::SetUpTestSuite() { prepareHeadlessGame(); }

void MainScreenTest::SetUp() {
  mainthread::adoptCurrentThread();
  preferences::open(data_.file("preferences"));
  auto clock = std::make_unique<VirtualClock>();
  // The engine takes ownership of the clock on the next line, so this raw pointer is valid only
  // until TearDown resets the engine.
  clock_ = clock.get();
  engine_ = std::make_unique<Engine>(std::move(clock));
  engine_->services().setAds(kit_);
  display_ = ui::Display::open({});
  ASSERT_NE(display_, nullptr);
  engine_->setFrameStages(display_.get());
  ui::setSpriteResolver([](const std::string& p) { return resources::find(p); });
  engine_->setSceneResolver(
      [](const std::string& name) { return resources::find("Scenes/" + name); });
  user_ = std::make_shared<User>(loginType::ANONYMOUS, "user-1", "דנה", "", "");
}

void MainScreenTest::TearDown() {
  // The engine goes first because it was given a raw pointer to the display as its frame stages.
  engine_.reset();
  display_.reset();
  mainthread::drain();
  audio::clearHistory();
}

void MainScreenTest::openScene(const std::string& colorMode) {
  colorMode_ = colorMode;
  // Stored before the scene loads; colorMode_ must hold the same value, since themed() picks its
  // root from it.
  preferences::setString("ColorMode", colorMode);
  Object* shell = engine_->createObject("AppHandler");
  shell->setTag("AppHandler");
  auto* component = shell->addComponent<AppHandler>();
  component->setEnabled(false);
  component->user = user_;
  component->ads = std::make_unique<AdsHandler>(kit_);
  mainthread::drain();
  // Must precede the scene load, or the shell would not survive it and shell() would throw.
  shell->keepAcrossScenes();
  Object* music = engine_->createObject("Music");
  music->setTag("Music");
  music->addComponent<AudioSource>();
  music->addComponent<MusicHandler>();
  reopenScene();
}

void MainScreenTest::reopenScene() {
  // A failed load returns from this helper only: the frame is skipped, but the calling test
  // carries on.
  ASSERT_TRUE(engine_->loadSceneNow("MainScene")) << engine_->lastSceneError();
  frame();
}

AppHandler& MainScreenTest::shell() const {
  Object* o = engine_->findByName("AppHandler");
  AppHandler* a = o ? o->getComponent<AppHandler>() : nullptr;
  if (!a) throw std::runtime_error("no shell");
  return *a;
}

int MainScreenTest::bannerLoads() const {
  // Sums over every view: two views with 1 and 3 loads give 4.
  int loads = 0;
  for (const auto& view : kit_->bannerViews) loads += view->loads;
  return loads;
}

void MainScreenTest::setUtcNow(UtcTime now) { clock_->setUtcNow(now); }

MainHandler& MainScreenTest::handler() const {
  Object* o = engine_->findByName("MainHandler");
  MainHandler* m = o ? o->getComponent<MainHandler>() : nullptr;
  if (!m) throw std::runtime_error("no MainHandler in the scene");
  return *m;
}

Object& MainScreenTest::shown(const std::string& name) const {
  Object* o = engine_->findByName(name);
  if (!o) throw std::runtime_error("no active object named " + name);
  return *o;
}

Object& MainScreenTest::themed(const std::string& name) const {
  // Anything other than "dark" selects the light root.
  Object* root = engine_->findByName(colorMode_ == "dark" ? "Dark" : "Light");
  Object* o = root ? Functions::FindChildByName(root, name) : nullptr;
  if (!o) throw std::runtime_error("no object named " + name + " in the shown theme");
  return *o;
}

std::string MainScreenTest::labelOf(const std::string& name) const {
  const Label* label = themed(name).getComponentInChildren<Label>(true);
  // A missing label yields a marker text, so a comparison fails readably instead of throwing.
  return label ? label->text() : "<no label>";
}

std::string MainScreenTest::countdown() const {
  std::string digits;
  // Digits are joined from index 0 up, hours before minutes: 2 h 45 min reads "0245".
  for (int i = 0; i < 4; ++i) digits += labelOf("TimerDigit_" + std::to_string(i));
  return digits;
}

void MainScreenTest::click(const std::string& name) {
  Button* button = shown(name).getComponent<Button>();
  ASSERT_NE(button, nullptr) << name;
  EXPECT_TRUE(button->click()) << name;
}

RgbImage MainScreenTest::screenshot(const std::string& name) {
  // A frame runs first so that changes made since the last one are drawn; it also advances the
  // clock by its step.
  frame();
  const std::optional<RgbImage> shot = capture::screen();
  EXPECT_TRUE(shot.has_value());
  const char* chosen = std::getenv("TIVREL_SCREENSHOT_DIR");
  // An unset or empty variable falls back to the test's temporary folder.
  const std::string folder = chosen && *chosen ? chosen : data_.path().string();
  if (shot) {
    EXPECT_TRUE(capture::writePng(*shot, folder + "/" + name + ".png"));
  }
  return shot.value_or(RgbImage{});
}

}  // namespace tivrel::testing
