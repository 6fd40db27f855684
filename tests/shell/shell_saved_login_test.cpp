// The shell's automatic sign-in with a saved Google login that the player gives up in the
// Google client: the sign-in buttons are offered, not a retry of the same sign-in.
#include "platform/preferences.h"
#include "tests/shell/shell_fixture.h"

namespace tivrel::testing {
namespace {

using ShellSavedLoginTest = ShellTest;

TEST_F(ShellSavedLoginTest, AGoogleSignInGivenUpAtTheStartOffersTheSignInButtons) {
  google.claims = {{"sub", "google-kept"}, {"name", "דנה לוי"}, {"email", "dana@example.test"}};
  const auto account = await(google.signIn());
  ASSERT_TRUE(account.ok()) << account.error().message;
  const auto kept = await(services->auth().signInWithGoogleIdToken(account.value().idToken));
  ASSERT_TRUE(kept.ok()) << kept.error().message;
  preferences::setString(
      "SavedLogin",
      SavedLogin{kept.value().uid, static_cast<std::int32_t>(loginType::GOOGLE)}.ToJson());
  google.failure = std::string(google_signin_errors::kCancelled);

  buildScene();
  waitForBackend();
  stepUntil([&] { return !logs.starting(LogLevel::Error, "Firebase sign-in failed: ").empty(); });
  engine.step();
  EXPECT_TRUE(signInButton->interactable());
  EXPECT_FALSE(shown("Loader"));
  EXPECT_TRUE(
      logs.starting(LogLevel::Warning, "[AppHandler] The automatic sign-in of user").empty())
      << "no retry is offered";
}

}  // namespace
}  // namespace tivrel::testing
