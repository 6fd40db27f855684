// The day's bookkeeping through the shell's tick, and saving and presence over the app's
// pause, focus and quit events, against the real service.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

#include "Scripts/Functions.h"
#include "platform/app_info.h"
#include "platform/preferences.h"
#include "tests/shell/shell_fixture.h"

namespace tivrel::testing {
namespace {

using namespace std::chrono;
using ShellDayTest = ShellTest;

// One row is a jump of the clock; the games themselves start out the same in each row.
struct RolloverCase {
  const char* name;
  int daysLater;  // the day of the clock change, counted from the day the games belong to
  // Holds only for the very next day: one day later leaves the combo at 4, while 2 and 7 days
  // later bring it to 0.
  bool comboKept;
};

class RolloverTest : public ShellTest, public ::testing::WithParamInterface<RolloverCase> {};

// Runs one frame just before the boundary and one on it, so the same won game is seen untouched
// first and replaced afterwards. The new state is then checked twice, in memory and in the stored
// document.
TEST_P(RolloverTest, TheChangeOfDayAt21UtcStartsFreshGames) {
  const RolloverCase& c = GetParam();
  buildScene();
  const std::string id = signIn();
  shell->user->winCount = 7;
  shell->user->comboCount = 4;
  shell->user->games.solo.GameStatus = GameStatus::WIN;
  // Midnight UTC of the start day. The offsets below hold while the start time lies before 21:00
  // UTC, because from then on the UTC+3 day string already names the next date.
  const UtcTime dayStart = floor<days>(testStartTime());
  // 21:00 UTC is midnight of the day string's fixed UTC+3.
  const UtcTime change = dayStart + days{c.daysLater - 1} + hours{21};
  const std::string today = Functions::GetCurrentFormattedDate("dd/MM/yyyy", change);

  // At 20:59:59 UTC the day string still names the games' own date, so this frame must change
  // nothing.
  setNow(dayStart + hours{21} - seconds{1});
  engine.step();
  EXPECT_EQ(shell->user->games.solo.GameStatus, GameStatus::WIN) << "the day has not changed yet";
  // With daysLater 1 this is one second after the previous frame. With 2 it is a day and a second
  // later, so one whole day string passes without a frame and the combo is lost.
  setNow(change);
  engine.step();

  EXPECT_EQ(shell->user->games.Date, today);
  EXPECT_EQ(shell->user->games.solo.GameStatus, GameStatus::NOT_STARTED);
  // The two games do not begin a day alike: the second one starts locked, not merely unplayed.
  EXPECT_EQ(shell->user->games.ad.GameStatus, GameStatus::BLOCKED);
  const int combo = c.comboKept ? 4 : 0;
  EXPECT_EQ(shell->user->comboCount, combo);
  // The save arrives in the store some frames later, so a single read could still return the
  // document from the sign-in. The games are stored as one text, which is why the new date is
  // looked for as a substring.
  const auto document = waitForDocument(id, [&](const nlohmann::json& f) {
    return f.value("games", "").find(today) != std::string::npos;
  });
  // The default of -1 makes a missing field fail even in the rows that expect a combo of 0.
  EXPECT_EQ(document.value("comboCount", -1), combo);
  // The total of wins does not belong to a day: it stays 7 even where the combo is reset.
  EXPECT_EQ(document.value("winCount", -1), 7);
}

// The lambda supplies the test name suffixes. GoogleTest accepts only letters, digits and
// underscores there, and each name must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Days, RolloverTest,
                         ::testing::Values(RolloverCase{"NextDayKeepsTheCombo", 1, true},
                                           RolloverCase{"ADaySkippedResetsTheCombo", 2, false},
                                           RolloverCase{"AWeekLaterResetsTheCombo", 7, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StoredDayCase {
  const char* name;
  std::optional<int> daysFromToday;  // the stored games' day; none: a text that is not a day
  // Independent of the warning: yesterday is a new day without one, tomorrow warns without a new
  // day, and an unreadable text does both.
  bool newDay;
  bool warns;
};

class StoredDayTest : public ShellTest, public ::testing::WithParamInterface<StoredDayCase> {};

// Only a day after the stored one is a new day: a clock set back keeps the stored day's games,
// so that setting it forward again cannot start that day twice.
TEST_P(StoredDayTest, OnlyADayAfterTheStoredOneStartsFreshGames) {
  const StoredDayCase& c = GetParam();
  buildScene();
  signIn();
  shell->user->comboCount = 3;
  shell->user->games.solo.GameStatus = GameStatus::WIN;
  const std::string stored = c.daysFromToday
                                 ? Functions::GetCurrentFormattedDate(
                                       "dd/MM/yyyy", testStartTime() + days{*c.daysFromToday})
                                 : "not a day";
  // Set after the sign-in, directly on the user in memory, so the next frame compares this date
  // with the clock's.
  shell->user->games.Date = stored;
  // Two frames, so that a repeated warning would show. In the tomorrow case the stored date stays
  // ahead of the clock in the second frame as well, yet one line is expected in total.
  engine.step();
  engine.step();
  const std::string today = Functions::GetCurrentFormattedDate("dd/MM/yyyy", testStartTime());
  EXPECT_EQ(shell->user->games.Date, c.newDay ? today : stored);
  EXPECT_EQ(shell->user->games.solo.GameStatus,
            c.newDay ? GameStatus::NOT_STARTED : GameStatus::WIN);
  // The combo survives in every row, even for the unreadable text, which starts new games although
  // the number of days passed cannot be told from it.
  EXPECT_EQ(shell->user->comboCount, 3);
  EXPECT_EQ(logs.starting(LogLevel::Warning, "[AppHandler] Stored games date").size(),
            c.warns ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Days, StoredDayTest,
    ::testing::Values(StoredDayCase{"Today", 0, false, false},
                      StoredDayCase{"Yesterday", -1, true, false},
                      StoredDayCase{"TomorrowAfterTheClockWasSetBack", 1, false, true},
                      StoredDayCase{"NotADayString", std::nullopt, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Sends a paused event and a frame while there is no user yet. Both the day comparison and the
// save would need one, so each has to be skipped without touching the empty pointer.
TEST_F(ShellDayTest, BeforeTheSignInHasFinishedNothingIsComparedOrSaved) {
  buildScene();
  waitForBackend();
  // Three days ahead, so that a comparison made too early would have a change of day to find.
  setNow(testStartTime() + days{3});
  engine.sendAppPause(true);
  engine.step();
  EXPECT_FALSE(shell->user);
  EXPECT_TRUE(logs.starting(LogLevel::Warning, "[AppHandler] Stored games date").empty());
}

struct LifecycleCase {
  const char* name;
  // Receives the test's engine, so each row can send its own event through the shared test body.
  std::function<void(Engine&)> send;
  bool online;  // the presence the event leaves
  bool saves;   // whether the event saves the games
};

class LifecycleTest : public ShellTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleTest, PauseFocusAndQuitSaveAndMarkPresence) {
  const LifecycleCase& c = GetParam();
  buildScene();
  const std::string id = signIn();
  // Start from the opposite presence so that the event's own write is seen.
  auto before = c.online ? shell->firebase->setOffline() : shell->firebase->updateLastOnline();
  // The opposite presence has to be settled before the event goes out; a late write could
  // otherwise land after the event's own and hide it.
  ASSERT_TRUE(await(before).ok());
  // Changed in memory only, so a stored 9 can come only from a save made by the event.
  shell->user->winCount = 9;

  c.send(engine);
  // A missing isOnline counts as the opposite of the expected value, so the wait goes on until the
  // field is really there with the right one.
  const auto document = waitForDocument(
      id, [&](const nlohmann::json& f) { return f.value("isOnline", !c.online) == c.online; });
  // Presence and games may reach the store in separate writes, so the win count gets a wait of its
  // own.
  if (c.saves) {
    const auto saved =
        waitForDocument(id, [](const nlohmann::json& f) { return f.value("winCount", 0) == 9; });
    EXPECT_EQ(saved.value("winCount", 0), 9);
  } else {
    // The store must still hold 0 although memory holds 9; the -1 would give away a missing field.
    EXPECT_EQ(document.value("winCount", -1), 0);
  }
}

// Pause and focus carry opposite flags for the same outcome: sendAppPause(true) and
// sendAppFocus(false) both leave the user offline and saved.
INSTANTIATE_TEST_SUITE_P(
    Events, LifecycleTest,
    ::testing::Values(
        LifecycleCase{"PauseSavesAndGoesOffline", [](Engine& e) { e.sendAppPause(true); }, false,
                      true},
        LifecycleCase{"ResumeGoesOnline", [](Engine& e) { e.sendAppPause(false); }, true, false},
        LifecycleCase{"FocusLossSavesAndGoesOffline", [](Engine& e) { e.sendAppFocus(false); },
                      false, true},
        LifecycleCase{"FocusGoesOnline", [](Engine& e) { e.sendAppFocus(true); }, true, false},
        LifecycleCase{"QuitSavesAndGoesOffline", [](Engine& e) { e.sendAppQuit(); }, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellDayTest, ReachabilityLostAndBackSwitchesTheDialogOnceEach) {
  buildScene();
  signIn();
  // The shell notices a change of network in its tick, so each override needs a frame before its
  // effect can be checked.
  appinfo::setReachabilityOverride(appinfo::Reachability::NotReachable);
  engine.step();
  EXPECT_TRUE(shown("NoInternetMessage"));
  EXPECT_FALSE(shell->isConnected);
  // A different kind of network from the LAN that the fixture starts with: either one counts as
  // connected.
  appinfo::setReachabilityOverride(appinfo::Reachability::ViaCarrierData);
  engine.step();
  EXPECT_FALSE(shown("NoInternetMessage"));
  EXPECT_TRUE(shell->isConnected);
  EXPECT_EQ(logs.starting(LogLevel::Info, "[FirebaseSignIn] Trying to sign in").size(), 1u)
      << "after a sign-in a returning network only hides the dialog";
}

struct GameChoiceCase {
  const char* name;
  GameStatus solo, ad;
  // Whether showGame already holds a choice when checkAd runs. With solo won and the ad game not
  // started, this alone turns the answer from true to false.
  bool showGameStored;
  bool adBeforeTheGame;
  std::optional<std::string> gameToShow;
};

class GameChoiceTest : public ShellTest, public ::testing::WithParamInterface<GameChoiceCase> {};

TEST_P(GameChoiceTest, CheckAdAndTheGameToShowFollowTheDaysGames) {
  const GameChoiceCase& c = GetParam();
  buildScene();
  signIn();
  shell->user->games.solo.GameStatus = c.solo;
  shell->user->games.ad.GameStatus = c.ad;
  if (c.showGameStored) preferences::setString("showGame", "solo");
  EXPECT_EQ(shell->checkAd(), c.adBeforeTheGame);
  // Cleared so that whatever is found below was written by SetGameToShow; the row with a stored
  // choice would otherwise find its own "solo" again.
  preferences::remove("showGame");
  shell->SetGameToShow();
  // Asks for presence first, because "nothing stored" is an expected result of its own and must
  // not pass for an empty text.
  EXPECT_EQ(preferences::has("showGame") ? std::optional(preferences::getString("showGame"))
                                         : std::nullopt,
            c.gameToShow);
}

// A playable solo game stores nothing. A finished one, won or lost, stores "solo" while the ad
// game is unopened or still playable, and "ad" is chosen once both are finished.
INSTANTIATE_TEST_SUITE_P(
    Games, GameChoiceTest,
    ::testing::Values(GameChoiceCase{"SoloWonAdUnopened", GameStatus::WIN, GameStatus::NOT_STARTED,
                                     false, true, "solo"},
                      GameChoiceCase{"SoloWonAdUnopenedWithAChoiceStored", GameStatus::WIN,
                                     GameStatus::NOT_STARTED, true, false, "solo"},
                      GameChoiceCase{"AdAlreadyOpened", GameStatus::LOSE_REVEALED,
                                     GameStatus::NORMAL_PLAYABLE, false, false, "solo"},
                      GameChoiceCase{"SoloStillPlayable", GameStatus::NORMAL_PLAYABLE,
                                     GameStatus::BLOCKED, false, false, std::nullopt},
                      GameChoiceCase{"BothFinished", GameStatus::WIN, GameStatus::WIN, false, false,
                                     "ad"}),
    [](const auto& info) { return std::string(info.param.name); });

// The answer rests on a stored preference, so it can be true here only because each test has a
// preference folder of its own.
TEST_F(ShellDayTest, OnlyTheFirstCallOnADeviceIsTheFirstTime) {
  buildScene();
  EXPECT_TRUE(shell->isFirstTime());
  EXPECT_FALSE(shell->isFirstTime());
  EXPECT_EQ(preferences::getInt("isFirst"), 1);
}

TEST_F(ShellDayTest, TheDefaultsAreWrittenOnceAndNeverOverwritten) {
  // Has to come before buildScene, whose first frame runs the shell; set later, it would replace
  // the default instead of testing that a present value is kept.
  preferences::setString("ColorMode", "dark");
  buildScene();
  EXPECT_EQ(preferences::getString("ColorMode"), "dark");
  // The fallback of -1 tells a written 0 from a key that was never written.
  EXPECT_EQ(preferences::getInt("Mute", -1), 0);
}

}  // namespace
}  // namespace tivrel::testing
