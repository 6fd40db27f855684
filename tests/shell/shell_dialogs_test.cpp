// The force-update check against the stored lowest version, and the rating prompt's rules,
// with the native dialog scripted behind its platform header.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "platform/app_info.h"
#include "platform/preferences.h"
#include "tests/bridge/scripted_dialog.h"
#include "tests/bridge/ui_thread_wait.h"
#include "tests/shell/shell_fixture.h"

namespace tivrel::testing {
namespace {

using namespace std::chrono;
using Version = std::array<int, 3>;

// Reads the running app's own version, so that the cases are relative to it and stay right when it
// is raised. Parts that cannot be read stay 0, and a separate test below guards the three-part
// form.
Version appVersion() {
  Version v{};
  std::sscanf(appinfo::version().c_str(), "%d.%d.%d", &v[0], &v[1], &v[2]);
  return v;
}

struct VersionCase {
  const char* name;
  std::function<Version(Version)> stored;  // the stored lowest version, from the app's own
  bool outOfDate;
};

class ForceUpdateTest : public ShellTest, public ::testing::WithParamInterface<VersionCase> {};

// Stores a lowest version derived from the app's, then checks that exactly one of two things
// happens: the popup appears, or the continuation runs.
TEST_P(ForceUpdateTest, AnOlderAppSeesThePopupAndAnUpToDateOneGoesOn) {
  const VersionCase& c = GetParam();
  const Version stored = c.stored(appVersion());
  // In the store before the scene starts, so the lookup cannot come too early to find it.
  storage().put("settings", "currentVersion",
                {{"x", stored[0]}, {"y", stored[1]}, {"z", stored[2]}});
  buildScene();
  signIn();
  // A counter rather than a flag, so that a continuation called twice fails as well.
  int continued = 0;
  shell->startRoutine(shell->CheckForceUpdate([&] { ++continued; }));
  // Either outcome ends the wait, so a failed lookup is reported by the assertion below and not as
  // a popup that never came.
  stepUntil([&] {
    return !logs.starting(LogLevel::Info, "[AppHandler] Version received").empty() ||
           !logs.starting(LogLevel::Error, "[AppHandler] Version lookup failed").empty();
  });
  // One more frame for whatever the routine does after it has logged the version.
  engine.step();
  ASSERT_TRUE(logs.starting(LogLevel::Error, "[AppHandler] Version lookup failed").empty());

  EXPECT_EQ(continued, c.outOfDate ? 0 : 1);
  EXPECT_EQ(shown("NewVersionCard"), c.outOfDate);
  EXPECT_EQ(logs.starting(LogLevel::Info, "[AppHandler] Force update dialog shown").size(),
            c.outOfDate ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ForceUpdateTest,
    ::testing::Values(VersionCase{"Equal", [](Version v) { return v; }, false},
                      VersionCase{"NewerPatch",
                                  [](Version v) {
                                    return Version{v[0], v[1], v[2] + 1};
                                  },
                                  true},
                      VersionCase{"NewerMinor",
                                  [](Version v) {
                                    // An app at 1.2.3 meets 1.3.0: its higher patch must not make
                                    // up for the lower minor.
                                    return Version{v[0], v[1] + 1, 0};
                                  },
                                  true},
                      VersionCase{"NewerMajor",
                                  [](Version v) {
                                    // An app at 1.2.3 meets 2.0.0, which is newer although two of
                                    // its three parts are lower.
                                    return Version{v[0] + 1, 0, 0};
                                  },
                                  true},
                      VersionCase{
                          "OlderMinorWithAHigherPatch",
                          [](Version v) {
                            // An app at 1.2.3 meets 1.1.99, so comparing patches on their own
                            // would wrongly demand an update. A minor of 0 cannot be lowered, and
                            // the case then falls back to 0.0.0.
                            return v[1] > 0 ? Version{v[0], v[1] - 1, 99} : Version{0, 0, 0};
                          },
                          false},
                      VersionCase{"Nothing",
                                  [](Version) {
                                    return Version{0, 0, 0};
                                  },
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ForceUpdateVersionTest, TheBuildsVersionHasThreeDecimalParts) {
  int a = -1, b = -1, c = -1;
  char rest = 0;
  EXPECT_EQ(std::sscanf(appinfo::version().c_str(), "%d.%d.%d%c", &a, &b, &c, &rest), 3)
      << appinfo::version();
}

// The prompt's stored time, written as the regional date and time.
std::string regionalDateTime(UtcTime when) {
  // Fractions of a second are dropped, as the text has no place for them.
  const std::time_t t = system_clock::to_time_t(time_point_cast<seconds>(when));
  std::tm local{};
  localtime_r(&t, &local);
  char text[64];
  // %x and %X follow the process's locale, so the text matches the shell's only when both run
  // under the same one. strftime returns the length written, or 0 if the buffer is too small,
  // which gives an empty string.
  return std::string(text, std::strftime(text, sizeof text, "%x %X", &local));
}

struct PromptCase {
  const char* name;
  // Takes the test's now, so that the limit of three days can be hit to the minute.
  std::function<std::optional<std::string>(UtcTime now)> lastAsked;  // none: never asked
  bool asks;
};

class RatingPromptTest : public ShellTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(RatingPromptTest, ThePromptComesAfterMoreThanThreeDaysAndNeverOnceRefused) {
  const PromptCase& c = GetParam();
  // Answers with the neutral button, the one that puts the question off without refusing it.
  auto dialog = std::make_shared<ScriptedDialog>("יותר מאוחר");
  engine.services().setDialog(dialog);
  buildScene();
  const UtcTime now = testStartTime();
  setNow(now);
  // A case without a value leaves the key absent, which is how a device that was never asked
  // looks.
  if (auto value = c.lastAsked(now)) preferences::setString("lastAsked", *value);
  const std::string before = preferences::getString("lastAsked", "absent");

  shell->AskForRating();
  // The dialog is shown and answered on the UI thread. The answer is awaited first, and the frame
  // after it lets the shell act on it.
  waitForDialogAnswers();
  engine.step();

  // Must stop the test on a mismatch, because the dialog's first entry is read further down.
  ASSERT_EQ(dialog->shown.size(), c.asks ? 1u : 0u);
  if (!c.asks) {
    // An attempt that shows no prompt must not write either: a fresh time would start the three
    // days anew at each attempt, and would wipe out a refusal.
    EXPECT_EQ(preferences::getString("lastAsked", "absent"), before);
    return;
  }
  EXPECT_TRUE(dialog->shownOnUiThread);
  EXPECT_EQ(dialog->shown[0].title, "דרגו אותנו");
  EXPECT_EQ(dialog->shown[0].buttons.size(), 3u);
  EXPECT_EQ(preferences::getString("lastAsked"), regionalDateTime(now));
}

// Exactly 72 hours is still too early and one minute more is enough. A text that cannot be read as
// a time counts as never asked, while "false" blocks the prompt for good.
INSTANTIATE_TEST_SUITE_P(
    LastAsked, RatingPromptTest,
    ::testing::Values(
        PromptCase{"NeverAsked", [](UtcTime) { return std::nullopt; }, true},
        PromptCase{"Refused", [](UtcTime) { return std::optional<std::string>("false"); }, false},
        PromptCase{"ThreeDaysAgoToTheMinute",
                   [](UtcTime n) { return std::optional(regionalDateTime(n - days{3})); }, false},
        PromptCase{
            "ThreeDaysAndAMinuteAgo",
            [](UtcTime n) { return std::optional(regionalDateTime(n - days{3} - minutes{1})); },
            true},
        PromptCase{"Unreadable",
                   [](UtcTime) { return std::optional<std::string>("yesterday-ish"); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct AnswerCase {
  const char* name;
  // Empty stands for a dialog closed without pressing a button.
  std::optional<std::string> button;
  bool refusedForGood;
};

class RatingAnswerTest : public ShellTest, public ::testing::WithParamInterface<AnswerCase> {};

// Starts with nothing stored, so the prompt is sure to appear and lastAsked can come only from
// this run.
TEST_P(RatingAnswerTest, OnlyTheNegativeButtonStopsLaterPrompts) {
  const AnswerCase& c = GetParam();
  engine.services().setDialog(std::make_shared<ScriptedDialog>(c.button));
  buildScene();
  shell->AskForRating();
  waitForDialogAnswers();
  for (int frame = 0; frame < 3; ++frame) engine.step();
  // "false" is the same marker that the Refused case above starts from. The other two answers must
  // leave some other, non-empty text, so that the prompt can return later.
  EXPECT_EQ(preferences::getString("lastAsked") == "false", c.refusedForGood);
  EXPECT_FALSE(preferences::getString("lastAsked").empty());
}

INSTANTIATE_TEST_SUITE_P(Buttons, RatingAnswerTest,
                         ::testing::Values(AnswerCase{"Negative", "אל תשאלו אותי יותר", true},
                                           AnswerCase{"Neutral", "יותר מאוחר", false},
                                           AnswerCase{"Dismissed", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tivrel::testing
