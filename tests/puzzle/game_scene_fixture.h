#pragma once
// The real game scene, headless: offscreen video, the dummy audio driver, a virtual clock, the
// shell object that the sign-in scene would have left behind (with a signed-in user), the
// backend component started in front of the real tivrel-server (today's words are read
// through it), the effects player, and the guess check from the tests' own vocalisation peer
// unless a test points it elsewhere.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Scripts/FirebaseHandler.h"
#include "Scripts/GameHandler.h"
#include "Scripts/User.h"
#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/cloud_database.h"
#include "platform/cloud/cloud_services.h"
#include "platform/desktop/google_signin/desktop_google_signin.h"
#include "platform/desktop/notifications/desktop_notifications.h"
#include "platform/engine/engine_core.h"
#include "platform/engine/ui/display.h"
#include "platform/ui.h"
#include "tests/desktop/log_capture.h"
#include "tests/desktop/temp_dir.h"
#include "tests/puzzle/services.h"

namespace tivrel {

/// The game component's inner state, for the tests.
struct GameHandlerTestAccess {
  static bool checkPending(const GameHandler& g) { return g.checkPending; }
  static Routine CheckWordExists(GameHandler& g, std::string word,
                                 std::function<void(GameHandler::WordCheck)> callback) {
    return g.CheckWordExists(std::move(word), std::move(callback));
  }
};

namespace testing {

class GameSceneTest : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  /// Opens "GameScene" in the theme ("light" or "dark") with the user's solo game as given,
  /// and (unless told not to) runs frames until today's word has been read.
  void openScene(const std::string& colorMode = "light",
                 std::optional<GameState> solo = std::nullopt, bool waitForWord = true);

  /// Runs one frame.
  void frame() { engine_->step(); }
  /// Runs frames (sleeping a little between them) until the condition holds; fails the test
  /// after many frames.
  void runUntil(const std::function<bool()>& condition);
  /// Runs frames covering this many seconds of game time.
  void runFor(double seconds);
  /// Runs frames until this many seconds of game time have passed since the scene opened
  /// (none when they already have): the scene's own delays count from its opening.
  void runToSecondsAfterOpening(double seconds);

  /// The scene's game component.
  GameHandler& handler() const;
  /// The game being played.
  GameState& game() const { return *handler().gameState; }
  /// The shown board's cell (row, cell); fails the test when missing.
  Cell& cell(int row, int cell) const;
  /// The shown keyboard's key of a letter; fails the test when missing.
  LetterKey& key(const std::string& letter) const;
  /// Clicks a letter key, the enter key or the backspace key as a finger would.
  void press(const std::string& letter) { clickButtonOf(&key(letter).object()); }
  void pressEnter() { clickButtonOf(handler().EnterKey.get()); }
  void pressBackspace() { clickButtonOf(handler().Backspace.get()); }
  /// Types letters one by one.
  void type(const std::string& letters);
  /// Presses enter and runs frames until the answer has been handled.
  void enterAndAwaitAnswer();
  /// Presses enter and runs frames until the answer has been handled and the board is still.
  void enterAndWait();
  /// Runs a frame, then frames while an animation runs.
  void settle();

  /// The enter key's label text, face colour, and whether its spinner shows.
  std::string enterLabel() const;
  bool enterLabelShown() const;
  Color enterFace() const;
  bool loaderShown() const;

  /// The engine's backend component, started in SetUp.
  FirebaseHandler& backend() const;
  /// The database scenes opened from now on read today's word from (null: none, so every
  /// read fails): the backend component's.
  void useWordDatabase(db::Database* database) { backend().database = database; }

  /// Today's solo word as the service holds it.
  static constexpr const char* kSolo = WordService::kSoloWord;

  /// Started once for the whole test program.
  static inline std::unique_ptr<WordService> service_;
  static inline std::unique_ptr<NikudPeer> peer_;
  /// The screen the scene is shown on; a test may change it before SetUp.
  ui::Display::Options screen_;
  TempDir data_;
  std::unique_ptr<Engine> engine_;
  double openedAt_ = 0;  // game time at which the scene was loaded
  std::unique_ptr<ui::Display> display_;
  std::unique_ptr<cloud::CloudAuth> auth_;
  std::unique_ptr<cloud::CloudDatabase> database_;
  std::shared_ptr<User> user_;
  LogCapture log_;

 private:
  void startBackend();
  void clickButtonOf(Object* object);

  std::unique_ptr<cloud::CloudServices> backendServices_;
  std::unique_ptr<desktop::DesktopNotifications> notifications_;
  std::unique_ptr<desktop::DesktopGoogleSignIn> googleSignIn_;
};

/// The characters of a UTF-8 text, one text each.
std::vector<std::string> lettersOf(const std::string& text);

}  // namespace testing
}  // namespace tivrel
