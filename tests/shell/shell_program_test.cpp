// The real program, headless over its automation driver with the game's own scenes and the
// embedded service: the sign-in scene from the first start to the main scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/shell/shell_program_fixture.h"

namespace tivrel::testing {
namespace {

// Checks the untouched state of a new data folder: no saved login, the default colour mode, and
// the username card hidden until the anonymous button is clicked.
TEST_F(ShellProgramTest, AFirstStartOffersTheSignInButtonsOnceTheBackendIsUp) {
  auto game = startAtTheButtons();
  for (const char* button : {"GoogleSignInButton", "AppleSignInButton", "AnonymousSignInButton"})
    EXPECT_EQ(ask(*game, std::string("active ") + button), "true") << button;
  EXPECT_EQ(ask(*game, "active UsernameCard"), "false");
  EXPECT_EQ(ask(*game, "pref SavedLogin"), "none");
  EXPECT_EQ(ask(*game, "pref ColorMode"), "light");
  EXPECT_EQ(ask(*game, "click AnonymousSignInButton"), "ok");
  EXPECT_EQ(ask(*game, "frames 2"), "ok");
  EXPECT_EQ(ask(*game, "active UsernameCard"), "true");
  quit(*game);
}

struct NameCase {
  const char* name;
  const char* typed;
  // Also decides the colour of the input's background, which reacts to the typed text before
  // anything is saved.
  bool signsIn;
};

class AnonymousSignUpTest : public ShellProgramTest,
                            public ::testing::WithParamInterface<NameCase> {};

TEST_P(AnonymousSignUpTest, AValidNameSignsInAndAnInvalidOneSaysWhy) {
  const NameCase& c = GetParam();
  auto game = startAtTheButtons();
  ask(*game, "click AnonymousSignInButton");
  ask(*game, "frames 2");
  ask(*game, std::string("type ") + c.typed);
  // One frame for the field to judge the new text.
  ask(*game, "frames 1");
  EXPECT_EQ(ask(*game, "sprite UsernameTextInputBackground"),
            c.signsIn ? "Images/SplashScreen/Light/enterUsernameGreen"
                      : "Images/SplashScreen/Light/enterUsernameYellow");
  EXPECT_EQ(ask(*game, "click SaveUsernameButton"), "ok");
  if (c.signsIn) {
    EXPECT_EQ(ask(*game, "until NewGameButton 20"), "ok");
    // 2 is the number under which an anonymous login is saved.
    EXPECT_NE(ask(*game, "pref SavedLogin").find("\"loginType\":2"), std::string::npos);
  } else {
    // Leaves a few frames in which a sign-in started by mistake would show up in the log checked
    // below.
    ask(*game, "frames 5");
    EXPECT_EQ(ask(*game, "text Error"), "שם המשתמש יכיל 01-2 תווים בעברית ומספרים בלבד");
    EXPECT_EQ(ask(*game, "pref SavedLogin"), "none");
    EXPECT_EQ(ask(*game, "active UsernameCard"), "true");
    EXPECT_EQ(count(log(*game), "[FirebaseSignIn] Trying to sign in"), 0u);
  }
  quit(*game);
}

// One letter lies just below the 2 to 10 characters allowed and eleven just above. The Latin name
// has a fitting length and fails on its alphabet alone.
INSTANTIATE_TEST_SUITE_P(Names, AnonymousSignUpTest,
                         ::testing::Values(NameCase{"FourLettersAndADigit", "דניאל1", true},
                                           NameCase{"OneLetter", "ד", false},
                                           NameCase{"LatinLetters", "dani", false},
                                           NameCase{"ElevenLetters", "אבגדהוזחטיכ", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The inner block ends the first program before the second one opens the same data folder.
TEST_F(ShellProgramTest, TheSavedLoginSignsInAgainAtTheNextStart) {
  {
    auto game = startAtTheButtons();
    submitUsername(*game, "רותי");
    ASSERT_EQ(ask(*game, "until NewGameButton 20"), "ok");
    quit(*game);
  }
  // Started without the helper that waits for the buttons, because a saved login goes on to the
  // main scene without a click.
  auto game = start();
  ask(*game, "net lan");
  EXPECT_EQ(ask(*game, "until NewGameButton 20"), "ok");
  const auto lines = log(*game);
  EXPECT_EQ(count(lines, "[FirebaseSignIn] Trying to sign in with login type: ANONYMOUS"), 1u);
  // The name was saved at the first start, so signing in again must not write it anew.
  EXPECT_EQ(count(lines, "Attempting to save username"), 0u);
  quit(*game);
}

TEST_F(ShellProgramTest, AFailedSignUpHidesTheLoaderAndOffersTheButtonsAgain) {
  auto game = start({"--server", "http://127.0.0.1:9"});  // a service that is not there
  EXPECT_EQ(ask(*game, "net lan"), "ok");
  EXPECT_EQ(ask(*game, "until AnonymousSignInButton"), "ok");
  waitForButtons(*game);
  submitUsername(*game, "רותי");
  // Waits in steps of 0.1 for at most 100 rounds, so a popup that never closes fails the check
  // below instead of hanging the test.
  for (int i = 0; i < 100 && ask(*game, "active UsernameCard") == "true"; ++i)
    ask(*game, "wait 0.1");
  EXPECT_EQ(ask(*game, "active UsernameCard"), "false");
  EXPECT_EQ(ask(*game, "active Loader"), "false");
  // One attempt leaves one error line. Reading the log also uses up its lines, so the count at the
  // end sees only the second attempt.
  EXPECT_EQ(count(log(*game), "[error] Firebase sign-in failed: "), 1u);
  EXPECT_EQ(ask(*game, "pref SavedLogin"), "none");
  // The buttons work again: the popup reopens with a save action of its own.
  EXPECT_EQ(ask(*game, "click AnonymousSignInButton"), "ok");
  ask(*game, "frames 2");
  // Nothing is typed this time: the name from the failed attempt is expected to be still in the
  // field.
  EXPECT_EQ(ask(*game, "click SaveUsernameButton"), "ok");
  ask(*game, "frames 1");
  // Exactly one line: if the first popup's save action were still attached, this single click
  // would log the attempt twice.
  EXPECT_EQ(count(log(*game), "Attempting to save username: רותי"), 1u);
  quit(*game);
}

}  // namespace
}  // namespace tivrel::testing
