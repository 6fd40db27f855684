/*
 * Gives each test its own engine, display and driver on a virtual clock, so time moves only as
 * frames are run. SetUp writes the scene file, builds these objects, registers the component types
 * and prepares the folders before it loads the scene, because loading needs all of them. Tests
 * then send command lines through run, which flattens an answer into one string, and check the
 * effects on the engine, display and clock directly. TearDown releases the driver before the
 * engine and display it was built on.
 */
#pragma once
// A headless game with the driver on the fixture scene, loaded the way the program loads its
// first scene, in temporary data and resources folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/driver/driver.h"
#include "app/game_setup.h"
#include "platform/engine/ui/display.h"
#include "tests/desktop/temp_dir.h"
#include "tests/driver/fixture_scene.h"
#include "tests/driver/probe.h"

namespace tivrel::testing {

class DriverTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 400;

  // SDL looks these variables up when it starts its video and audio, so they are set before the
  // first display opens.
  static void SetUpTestSuite() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  void SetUp() override {
    writeFile(dir_.path() / "resources" / "Scenes" / "SplashScreen.json", kFixtureScene);
    app::AppOptions options;
    options.headless = true;
    options.dataDir = dir_.file("data");
    options.resourcesDir = dir_.file("resources");
    display_ = ui::Display::open({kWidth, kHeight, true, "test"});
    ASSERT_NE(display_, nullptr);
    auto clock = std::make_unique<VirtualClock>();
    // The engine takes ownership of the clock in the next step; this plain pointer stays valid
    // only until engine_ is reset.
    clock_ = clock.get();
    engine_ = std::make_unique<Engine>(std::move(clock));
    engine_->setFrameStages(display_.get());
    driver_ = std::make_unique<driver::Driver>(driver::Game{*engine_, *display_, *clock_});
    app::registerComponentTypes();
    // The scene names this type, so it must be registered before loadSceneNow.
    registerComponent<Probe>("Probe");
    std::string why;
    lock_ = app::prepareFolders(options, why);
    ASSERT_TRUE(lock_.has_value()) << why;
    app::prepareEngine(*engine_);
    ASSERT_TRUE(engine_->loadSceneNow(app::kFirstScene)) << engine_->lastSceneError();
    // The list is static and outlives each test, so events of an earlier test are dropped here.
    Probe::events().clear();
    if (firstFrameInSetUp_) {
      ASSERT_EQ(run("frames 1"), "ok");
    }
  }

  void TearDown() override {
    driver_.reset();
    engine_.reset();
    display_.reset();
  }

  /// The answer's lines joined by newlines ("." closing a block included).
  std::string run(const std::string& command) {
    auto answer = driver_->execute(command);
    if (!answer) return "<nothing>";
    std::string text;
    for (const auto& l : answer->lines) text += (text.empty() ? "" : "\n") + l;
    // A block with lines "a" and "b" becomes "a\nb\n."; an empty block is just ".", with no
    // newline before it.
    if (answer->block) text += text.empty() ? "." : "\n.";
    return text;
  }

  bool firstFrameInSetUp_ = true;  // false: the test starts before the first frame
  TempDir dir_;
  std::optional<app::DataFolderLock> lock_;
  std::unique_ptr<ui::Display> display_;
  VirtualClock* clock_ = nullptr;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<driver::Driver> driver_;
};

}  // namespace tivrel::testing
