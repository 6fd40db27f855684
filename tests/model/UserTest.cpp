/*
 * Checks how a user is created and how the short login record is written as JSON and read back. A
 * new user takes its arguments unchanged and gets fresh games dated by the moment passed in. The
 * login record must survive a round trip, and text that does not describe one must raise a single
 * exception type.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Scripts/User.h"
#include "tests/model/TestTime.h"

namespace tivrel {
namespace {

using testtime::utc;

TEST(LoginTypeTest, NumbersAreTheStoredValues) {
  EXPECT_EQ(static_cast<int>(loginType::GOOGLE), 0);
  EXPECT_EQ(static_cast<int>(loginType::APPLE), 1);
  EXPECT_EQ(static_cast<int>(loginType::ANONYMOUS), 2);
  EXPECT_EQ(static_cast<int>(loginType::FACEBOOK), 3);
}

TEST(UserTest, NewUserHoldsItsArgumentsAndFreshGamesDatedToday) {
  // 21:00 UTC is where the game's date turns over, so this user's games already carry the 6th. The
  // anonymous user below is created one second before that hour and keeps its own date.
  const User user(loginType::GOOGLE, "uid-1", "דנה", "dana@example.com", "https://pic",
                  utc(2026, 1, 5, 21, 0, 0));
  EXPECT_EQ(user.id, "uid-1");
  EXPECT_EQ(user.username, "דנה");
  EXPECT_EQ(user.emailAddress, "dana@example.com");
  EXPECT_EQ(user.profileImage, "https://pic");
  EXPECT_EQ(user.loginType, loginType::GOOGLE);
  EXPECT_EQ(user.winCount, 0);
  EXPECT_EQ(user.comboCount, 0);
  Games expected;
  expected.Date = "06/01/2026";
  EXPECT_EQ(user.games, expected);
}

TEST(UserTest, AnonymousUserMayHaveNoUsername) {
  const User user(loginType::ANONYMOUS, "uid-2", std::nullopt, "", "",
                  utc(2026, 7, 14, 20, 59, 59));
  EXPECT_FALSE(user.username.has_value());
  EXPECT_EQ(user.games.Date, "14/07/2026");
}

TEST(SavedLoginTest, TextIsCompactWithUserIdThenLoginType) {
  // The quotes inside the id prove that it is escaped when written and restored when read.
  const SavedLogin saved{"uid-\"7\"", 2};
  EXPECT_EQ(saved.ToJson(), R"({"userId":"uid-\"7\"","loginType":2})");
  EXPECT_EQ(SavedLogin::FromJson(saved.ToJson()), saved);
}

TEST(SavedLoginTest, ReadsMembersInAnyOrder) {
  // The parentheses around the braced value keep the macro from splitting it at its comma.
  EXPECT_EQ(SavedLogin::FromJson(R"({ "loginType": 0, "userId": "abc" })"), (SavedLogin{"abc", 0}));
}

TEST(SavedLoginTest, RejectsTextsThatAreNotASavedLogin) {
  // Login types run from 0 to 3, so 4 and -1 sit just outside. Numbers in quotes and fractions are
  // refused too, not converted. Broken JSON must surface as invalid_argument like the rest, so
  // callers need one handler.
  for (const char* text :
       {"", "not json", "[]", R"({"userId":5,"loginType":0})", R"({"userId":"a","loginType":"0"})",
        R"({"userId":"a","loginType":4})", R"({"userId":"a","loginType":-1})",
        R"({"userId":"a","loginType":1.5})"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(SavedLogin::FromJson(text), std::invalid_argument);
  }
}

}  // namespace
}  // namespace tivrel
