#pragma once
// The real main scene, headless: offscreen video, the dummy audio driver, a virtual clock
// whose UTC now the test sets, a fresh preference store, and the shell object (with a
// signed-in user and its advertising wrapper over the scripted kit) and the music player
// that the sign-in scene would have left behind. The shell's own start and tick stay off:
// the tests play its part (a new day is a test replacing the user's games).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Scripts/MainHandler.h"
#include "Scripts/User.h"
#include "platform/engine/engine_core.h"
#include "platform/engine/ui/display.h"
#include "platform/ui.h"
#include "tests/ads/scripted_kit.h"
#include "tests/desktop/log_capture.h"
#include "tests/desktop/temp_dir.h"

namespace tivrel {

class AppHandler;

/// The controller's private steps, for the tests.
struct MainHandlerTestAccess {
  static void HandleTimerView(MainHandler& m) { m.HandleTimerView(); }
};

namespace testing {

class MainScreenTest : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  /// Opens "MainScene" in the theme ("light" or "dark") and runs its first frame.
  void openScene(const std::string& colorMode = "light");
  /// Opens "MainScene" again, as a return from another screen does.
  void reopenScene();
  /// The shell component.
  AppHandler& shell() const;
  /// The banner views the wrapper created, and the banners loaded into them.
  int bannerLoads() const;
  /// Sets the clock's UTC now.
  void setUtcNow(UtcTime now);
  /// Runs one frame.
  void frame() { engine_->step(); }

  /// The scene's controller.
  MainHandler& handler() const;
  /// The active object of that name; fails the test when there is none.
  Object& shown(const std::string& name) const;
  /// The object of that name under the current theme's root, active or not.
  Object& themed(const std::string& name) const;
  /// True when the object of that name under the current theme's root is shown.
  bool isShown(const std::string& name) const { return themed(name).activeInHierarchy(); }
  /// The text of the first label on the named object or below it.
  std::string labelOf(const std::string& name) const;
  /// The four countdown digits as the labels show them.
  std::string countdown() const;
  /// Clicks the named active object's button as a finger would.
  void click(const std::string& name);
  /// Saves the screen as "<name>.png" in TIVREL_SCREENSHOT_DIR (or the test's folder) and
  /// returns the picture.
  RgbImage screenshot(const std::string& name);

  TempDir data_;
  std::shared_ptr<ads::testing::ScriptedKit> kit_ = std::make_shared<ads::testing::ScriptedKit>();
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<ui::Display> display_;
  VirtualClock* clock_ = nullptr;
  std::shared_ptr<User> user_;
  LogCapture log_;
  std::string colorMode_ = "light";
};

/// The bytes of a PNG file of one colour.
std::string solidPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace testing
}  // namespace tivrel
