// The pieces every sign-in path shares: the login type's name in the log, the username a
// display name gives, and the one-sign-in-at-a-time guard.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Scripts/SignInGuard.h"
#include "Scripts/User.h"

namespace tivrel {
namespace {

// A value outside the enum gives its number as text, so a log line can still be written for a type
// this program does not know.
TEST(LoginTypeName, NamesEachTypeAndNumbersAnyOther) {
  const struct {
    loginType type;
    const char* name;
  } cases[] = {{loginType::GOOGLE, "GOOGLE"},       {loginType::APPLE, "APPLE"},
               {loginType::ANONYMOUS, "ANONYMOUS"}, {loginType::FACEBOOK, "FACEBOOK"},
               {static_cast<loginType>(7), "7"},    {static_cast<loginType>(-1), "-1"}};
  for (const auto& c : cases) EXPECT_EQ(loginTypeName(c.type), c.name) << c.name;
}

TEST(FirstWord, IsTheDisplayNameBeforeItsFirstSpace) {
  const struct {
    const char* displayName;
    const char* word;
  } cases[] = {
      {"Dana Levi", "Dana"}, {"Dana", "Dana"}, {"", ""}, {" Dana", ""}, {"דנה לוי כהן", "דנה"}};
  for (const auto& c : cases) EXPECT_EQ(firstWord(c.displayName), c.word) << c.displayName;
}

TEST(SignInGuard, IsUnderWayWhileAHoldLives) {
  SignInGuard guard;
  EXPECT_FALSE(guard.underWay());
  {
    // The hold marks the sign-in as running from its construction to its destruction, so leaving
    // the block by any route ends it.
    SignInGuard::Hold hold(guard);
    EXPECT_TRUE(guard.underWay());
  }
  EXPECT_FALSE(guard.underWay());
}

TEST(SignInGuard, AHoldOutlivingItsGuardStillEnds) {
  auto guard = std::make_unique<SignInGuard>();
  auto hold = std::make_unique<SignInGuard::Hold>(*guard);
  // A copy shares its state with the original, which makes it the only way to look once the
  // original is gone. It has to be taken before the reset.
  SignInGuard copy = *guard;
  guard.reset();
  EXPECT_TRUE(copy.underWay());
  // Ending the hold after its guard was destroyed must still reach the shared state. A hold that
  // kept only a reference to the guard would touch freed memory here.
  hold.reset();
  EXPECT_FALSE(copy.underWay());
}

}  // namespace
}  // namespace tivrel
