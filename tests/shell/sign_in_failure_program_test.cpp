// The real program, headless over its automation driver: a Google or Apple sign-in that fails
// says so on the sign-in screen in one line, with the reason the player can act on, and the
// next sign-in takes the line away.
#include <gtest/gtest.h>

#include <string>

#include "tests/shell/shell_program_fixture.h"

namespace tivrel::testing {
namespace {

struct FailedSignIn {
  const char* name;
  const char* button;
  /// The line shown after the failure.
  const char* line;
};

class SignInFailureTest : public ShellProgramTest,
                          public ::testing::WithParamInterface<FailedSignIn> {};

TEST_P(SignInFailureTest, SaysWhyOnTheSignInScreenUntilTheNextSignIn) {
  const FailedSignIn& c = GetParam();
  auto game = startAtTheButtons();  // a build without a Google client id
  EXPECT_EQ(ask(*game, "active SignInFailureMessage"), "false");
  EXPECT_EQ(ask(*game, std::string("click ") + c.button), "ok");
  EXPECT_EQ(ask(*game, "until SignInFailureMessage 10"), "ok");
  EXPECT_EQ(ask(*game, "text SignInFailureMessage"), c.line);
  EXPECT_EQ(ask(*game, "active GoogleSignInButton"), "true") << "the buttons stay offered";
  EXPECT_EQ(ask(*game, "pref SavedLogin"), "none");

  EXPECT_EQ(ask(*game, "click AnonymousSignInButton"), "ok");
  EXPECT_EQ(ask(*game, "frames 2"), "ok");
  EXPECT_EQ(ask(*game, "type דנה"), "ok");
  EXPECT_EQ(ask(*game, "click SaveUsernameButton"), "ok");
  EXPECT_EQ(ask(*game, "frames 1"), "ok");
  EXPECT_EQ(ask(*game, "active SignInFailureMessage"), "false") << "a new sign-in clears it";
  EXPECT_EQ(ask(*game, "until NewGameButton 20"), "ok");
  quit(*game);
}

INSTANTIATE_TEST_SUITE_P(Providers, SignInFailureTest,
                         ::testing::Values(FailedSignIn{"GoogleNotConfigured", "GoogleSignInButton",
                                                        "בגרסה הזו אי אפשר להתחבר עם גוגל"},
                                           FailedSignIn{"AppleNotHere", "AppleSignInButton",
                                                        "בגרסה הזו אי אפשר להתחבר עם אפל"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tivrel::testing
