// Signing in, logging out and deleting the account through the shell, against the real
// service; and what the sign-in scene shows when the device lacks what the backend needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Scripts/Functions.h"
#include "platform/preferences.h"
#include "tests/shell/shell_fixture.h"

namespace tivrel::testing {
namespace {

using ShellSignInTest = ShellTest;

// The two requests carry different names so that the outcome shows which one won: the first,
// "דני", becomes the user, and the second, "רותי", leaves nothing but a warning.
TEST_F(ShellSignInTest, ASignInAskedForWhileOneRunsIsIgnoredAndLogged) {
  buildScene();
  waitForBackend();
  shell->startRoutine(shell->ChooseSignIn(loginType::ANONYMOUS, "דני"));
  // No frame is stepped between the two requests, so the sign-in has to count as running by the
  // time startRoutine returns; otherwise the second request would not meet the first.
  ASSERT_TRUE(shell->signInRunning());
  shell->startRoutine(shell->ChooseSignIn(loginType::ANONYMOUS, "רותי"));
  stepUntil([&] { return shell->initializationFinished; });

  EXPECT_EQ(logs.starting(LogLevel::Warning, "[AppHandler] A sign-in is already running").size(),
            1u);
  // One attempt in the log means the refused request stopped before it reached the sign-in itself.
  EXPECT_EQ(logs.starting(LogLevel::Info, "[FirebaseSignIn] Trying to sign in").size(), 1u);
  ASSERT_TRUE(shell->user);
  EXPECT_EQ(shell->user->username, "דני");
  EXPECT_FALSE(shell->signInRunning());
}

TEST_F(ShellSignInTest, ASignInStoresTheLoginAndFinishesTheInitialisation) {
  buildScene();
  const std::string id = signIn();
  ASSERT_FALSE(id.empty());
  const auto saved = shell->GetSavedLogin();
  ASSERT_TRUE(saved);
  // The login type is stored as a plain number, hence the cast, next to the same id that names the
  // user's document.
  EXPECT_EQ(*saved, (SavedLogin{id, static_cast<std::int32_t>(loginType::ANONYMOUS)}));
  EXPECT_FALSE(shell->initializationSkipped);
  EXPECT_EQ(userDocument(id).value("username", ""), "דני");
}

// The counts are changed only on the user in memory, after the sign-in. A stored winCount of 6
// therefore shows that logging out wrote the user's state before letting go of it.
TEST_F(ShellSignInTest, LogOutSavesTheGamesFirstAndForgetsTheLogin) {
  buildScene();
  const std::string id = signIn();
  // The sign-in here is anonymous, so the Apple keys are planted by hand: logging out has to clear
  // them whatever the login type was.
  preferences::setString("AppleUserId", "apple-user");
  preferences::setString("AppleIDToken", "apple-token");
  shell->user->winCount = 6;
  shell->user->comboCount = 2;

  shell->logOut();
  const auto document =
      waitForDocument(id, [](const nlohmann::json& f) { return f.value("winCount", 0) == 6; });

  // The fallback of -1 differs from any expected count, so a field absent from the document fails
  // the check instead of passing as a default.
  EXPECT_EQ(document.value("comboCount", -1), 2);
  EXPECT_FALSE(shell->user);
  EXPECT_FALSE(shell->initializationFinished);
  for (const char* key : {"SavedLogin", "AppleUserId", "AppleIDToken"})
    EXPECT_FALSE(preferences::has(key)) << key;
}

// Before the deletion the user gets values that differ from those of a reset account: 5 wins, a
// combo of 3 and a won solo game. A later save of the old state would then show up in the stored
// document as something other than 0, 0 and NOT_STARTED.
TEST_F(ShellSignInTest, AnAccountDeletedIsNotWrittenAgainByPauseOrQuit) {
  buildScene();
  const std::string id = signIn();
  shell->user->winCount = 5;
  shell->user->comboCount = 3;
  shell->user->games.solo.GameStatus = GameStatus::WIN;

  shell->logOutAndDelete();
  EXPECT_FALSE(shell->user);
  EXPECT_FALSE(shell->initializationFinished);
  // The events below are sent only once the deletion is stored, so a write they cause would come
  // after it and be visible.
  waitForDocument(id, [](const nlohmann::json& f) { return f.value("deleted", false); });
  engine.sendAppPause(true);
  engine.sendAppFocus(false);
  engine.sendAppQuit();
  // These frames give a write started by the pause, the focus loss or the quit the time to go out
  // before the document is read.
  for (int frame = 0; frame < 30; ++frame) engine.step();
  // The fallback is true, so a document without isOnline keeps the wait going; it ends only when
  // the field is there and false.
  const auto document =
      waitForDocument(id, [](const nlohmann::json& f) { return !f.value("isOnline", true); });

  EXPECT_TRUE(document.value("deleted", false));
  EXPECT_EQ(document.value("winCount", -1), 0);
  EXPECT_EQ(document.value("comboCount", -1), 0);
  const Games stored = FirebaseHandler::ConvertJsonToGames(document.value("games", ""));
  EXPECT_EQ(stored.solo.GameStatus, GameStatus::NOT_STARTED);
  // A reset set of games is not uniform: the solo game goes back to NOT_STARTED while the ad game
  // goes back to BLOCKED.
  EXPECT_EQ(stored.ad.GameStatus, GameStatus::BLOCKED);
  EXPECT_FALSE(preferences::has("SavedLogin"));
}

TEST_F(ShellSignInTest, WithoutTheBackendsPrerequisitesThePlayerIsToldInsteadOfWaiting) {
  const auto notAFolder = std::filesystem::path(clientData.path()) / "occupied";
  // The temporary stream closes at the end of this statement, so the file exists before the
  // backend is configured. A folder cannot be created below a regular file, which makes the data
  // folder impossible to set up.
  std::ofstream(notAFolder) << "a file where the data folder should be";
  BackendConfig configuration = config();
  configuration.dataFolder = (notAFolder / "data").string();
  buildScene(configuration);
  waitForBackend();

  EXPECT_TRUE(shown("StartupFailureMessage"));
  EXPECT_FALSE(shown("Loader"));
  EXPECT_FALSE(signInButton->interactable());
  EXPECT_EQ(logs.starting(LogLevel::Error, "[AppHandler] The game's services cannot start").size(),
            1u);
}

TEST_F(ShellSignInTest, WithTheBackendUpAndNoSavedLoginTheButtonsAreOffered) {
  buildScene();
  // The first frame may already see the backend up; before that the buttons are never offered.
  EXPECT_TRUE(!signInButton->interactable() || FirebaseHandler::of(engine)->IsFirebaseInitialized())
      << "the buttons were offered before the backend was up";
  // The check above accepts a first frame on either side of the start; from here on the backend
  // has finished starting and the buttons must be enabled.
  waitForBackend();
  EXPECT_FALSE(shown("Loader"));
  EXPECT_TRUE(signInButton->interactable());
  EXPECT_FALSE(shown("StartupFailureMessage"));
}

TEST_F(ShellSignInTest, AnEmptySavedLoginOffersTheButtons) {
  preferences::setString("SavedLogin", "");
  buildScene();
  waitForBackend();
  EXPECT_TRUE(signInButton->interactable());
  // The key exists in the preferences, yet no attempt is logged: the stored value did not set off
  // an automatic sign-in.
  EXPECT_TRUE(logs.starting(LogLevel::Info, "[FirebaseSignIn] Trying to sign in").empty());
}

struct GoogleNameCase {
  // Also serves as the test's name suffix and as part of the Google subject, so it has to be
  // unique and made of letters, digits or underscores.
  const char* name;
  const char* displayName;
  std::optional<std::string> username;  // none: the username popup opens instead
};

class GoogleSignInTest : public ShellTest, public ::testing::WithParamInterface<GoogleNameCase> {};

TEST_P(GoogleSignInTest, TheFirstWordOfTheDisplayNameIsTheUsernameWhenValid) {
  const GoogleNameCase& c = GetParam();
  // The subject differs from case to case, for example "google-LatinName", so no case signs in to
  // an account that another one created.
  google.claims = {{"sub", std::string("google-") + c.name},
                   {"name", c.displayName},
                   {"email", "p@example.test"}};
  buildScene();
  waitForBackend();
  // No username is passed, which leaves the display name as the source of one.
  shell->startRoutine(shell->ChooseSignIn(loginType::GOOGLE, std::nullopt));
  // Waits for the sign-in to end rather than for the initialisation to finish, because the case
  // with an invalid name never gets that far.
  stepUntil([&] { return !shell->signInRunning(); });

  EXPECT_EQ(shell->initializationFinished, c.username.has_value());
  EXPECT_EQ(shown("Card"), !c.username.has_value());
  if (c.username) {
    ASSERT_TRUE(shell->user);
    EXPECT_EQ(shell->user->username, c.username);
    EXPECT_EQ(userDocument(shell->user->id).value("username", ""), *c.username);
  } else {
    EXPECT_FALSE(shell->user);
    EXPECT_EQ(logs.starting(LogLevel::Info, "[FirebaseSignIn] Username is invalid").size(), 1u);
    // A refused name also ends the attempt as a failed sign-in, so both messages are expected
    // once.
    EXPECT_EQ(logs.starting(LogLevel::Error, "Firebase sign-in failed: ").size(), 1u);
  }
}

// "דנה לוי" is cut at the space to "דנה", and "מיכל" has no space and is used whole. "Dana Levi"
// gives "Dana", which is refused as a username, so the popup opens.
INSTANTIATE_TEST_SUITE_P(DisplayNames, GoogleSignInTest,
                         ::testing::Values(GoogleNameCase{"HebrewFirstNameAndSurname", "דנה לוי",
                                                          "דנה"},
                                           GoogleNameCase{"OneHebrewWord", "מיכל", "מיכל"},
                                           GoogleNameCase{"LatinName", "Dana Levi", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellSignInTest, TheUsernamePopupSignsAGoogleUserInWithTheTypedName) {
  google.claims = {{"sub", "google-latin"}, {"name", "Noa Levi"}, {"email", "noa@example.test"}};
  buildScene();
  waitForBackend();
  shell->startRoutine(shell->ChooseSignIn(loginType::GOOGLE, std::nullopt));
  stepUntil([&] { return shown("Card"); });
  // The popup can show while the first attempt is still ending. A name saved then would start a
  // sign-in while another runs, and that is ignored.
  stepUntil([&] { return !shell->signInRunning(); });

  usernameField->setText("נועה7");
  auto* save = engine.findByName("SaveUsernameButton")->getComponent<Button>();
  ASSERT_TRUE(save->click());
  // The result of the second click is left unchecked; what counts is that it logs no second
  // attempt to save.
  save->click();
  EXPECT_EQ(logs.starting(LogLevel::Info, "[FirebaseSignIn] Attempting to save username").size(),
            1u)
      << "an accepted name leaves the button without its save action";
  EXPECT_TRUE(Functions::FindChildByName(&save->object(), "Loader")->activeSelf())
      << "the button's loader";
  stepUntil([&] { return shell->initializationFinished; });

  ASSERT_TRUE(shell->user);
  EXPECT_EQ(shell->user->username, "נועה7");
  EXPECT_EQ(shell->user->loginType, loginType::GOOGLE);
  // The first attempt ended at the refused "Noa"; the second was started by saving the typed name
  // and kept the Google login type.
  EXPECT_EQ(
      logs.starting(LogLevel::Info, "[FirebaseSignIn] Trying to sign in with login type: GOOGLE")
          .size(),
      2u);
  EXPECT_EQ(shell->GetSavedLogin()->loginType, static_cast<std::int32_t>(loginType::GOOGLE));
}

}  // namespace
}  // namespace tivrel::testing
