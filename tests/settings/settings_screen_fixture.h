#pragma once
// The real settings scene, headless, opened from the main scene as the player does: the main
// screen's fixture (shell, music player, scripted advertising kit, preference store) plus the
// backend component against the game's own embedded service, and a scripted gallery picker.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Scripts/SettingsHandler.h"
#include "app/game_services.h"
#include "platform/gallery.h"
#include "tests/mainscreen/main_screen_fixture.h"

namespace tivrel {

class FirebaseHandler;

namespace testing {

/// A gallery that answers every request, on the main thread, with the path it is given.
class ScriptedPicker : public gallery::Picker {
 public:
  /// What the player picks; none: the picker is cancelled.
  std::optional<std::string> answer;
  /// The MIME types asked for, in order.
  std::vector<std::string> asked;

  gallery::Permission pickImage(gallery::PickedImage callback, const std::string& title,
                                const std::string& mimeType) override;
};

class SettingsScreenTest : public MainScreenTest {
 public:
  /// Starts the service and its clients once per suite (stopping the service waits for its
  /// push streams, so it is not done per test).
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  /// Opens "SettingsScene" from the main scene in the theme ("light" or "dark") with the
  /// backend started. `signedIn`: the shell's user is an account of the service; otherwise it
  /// is the fixture's own user, whose writes the service refuses.
  void openSettings(const std::string& colorMode = "light", bool signedIn = true);
  /// The scene's controller.
  SettingsHandler& settings() const;
  /// The shell's user.
  User& user() const;
  /// Switches the theme through the controller; the fixture's lookups follow the theme shown.
  void changeTheme();
  /// The sprite of the image on the named object of the shown theme.
  std::string spriteOf(const std::string& name) const;
  /// The input field of the shown theme's edit box.
  InputField& usernameField() const;

  /// Runs frames until the condition holds; fails the test when it never does.
  template <class Condition>
  void stepUntil(Condition condition) {
    for (long n = 0; !condition(); ++n) {
      if (n > 100'000) {
        ADD_FAILURE() << "the awaited condition never came";
        return;
      }
      frame();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  static inline std::unique_ptr<TempDir> servicesData_;
  static inline std::unique_ptr<app::GameServices> services_;
  std::shared_ptr<ScriptedPicker> picker_ = std::make_shared<ScriptedPicker>();
  FirebaseHandler* backend_ = nullptr;
};

}  // namespace testing
}  // namespace tivrel
