// How a game ends and comes back: the stored choice of game, finished games restored with their
// popup, two more tries, the reveal of the word, and the one statistic each finished game
// records in today's "statistics" document of the real tivrel-server.
#include "Scripts/Functions.h"
#include "platform/audio.h"
#include "platform/preferences.h"
#include "tests/puzzle/game_end_fixture.h"

namespace tivrel::testing {
namespace {

// Both games, wins and losses, regular and extra rows. Tests compare all eight, so a statistic
// that lands in the wrong counter fails as surely as a missing one.
constexpr const char* kCounters[] = {"solo.wins.regular", "solo.wins.extra", "solo.loses.regular",
                                     "solo.loses.extra",  "ad.wins.regular", "ad.wins.extra",
                                     "ad.loses.regular",  "ad.loses.extra"};

class GameEndCases : public GameEndTest {
 protected:
  // An absent counter reads as 0, so two snapshots have the same eight keys and can be compared
  // directly.
  std::map<std::string, std::int64_t> counters() {
    std::map<std::string, std::int64_t> all;
    for (const char* path : kCounters) all[path] = statistic(path);
    return all;
  }
  /// Runs frames until a statistic has been counted, then a little longer for any second one.
  std::map<std::string, std::int64_t> countersAfterAStatistic(
      const std::map<std::string, std::int64_t>& before) {
    // Waiting for the log line first avoids reading the database on each frame before a statistic
    // has been sent.
    runUntil([&] { return log_.contains(LogLevel::Info, "[FirebaseHandler] addStatistic"); });
    std::map<std::string, std::int64_t> after;
    // The log line alone does not show that the change can be read back, so this polls until a
    // snapshot differs. That snapshot is dropped; the one returned is read two seconds later and
    // would include a second statistic.
    runUntil([&] { return (after = counters()) != before; });
    runFor(2);
    return counters();
  }
  // Takes the counters by value, so the caller's snapshot stays as it was. A path outside
  // kCounters would be added as a new key and make the comparison fail.
  static std::map<std::string, std::int64_t> plus(std::map<std::string, std::int64_t> counters,
                                                  const std::map<std::string, int>& changes) {
    for (const auto& [path, change] : changes) counters[path] += change;
    return counters;
  }
};

TEST_F(GameEndCases, TheStoredChoiceOfGameIsShownOnceOverThePlayableOne) {
  user_->games.solo.GameStatus = GameStatus::WIN;
  user_->games.ad.GameStatus = GameStatus::NORMAL_PLAYABLE;
  // Without the stored choice the scene would pick "ad", so finding solo below can come from the
  // preference alone.
  ASSERT_EQ(user_->games.getCurrentPlayableGame(), "ad");
  preferences::setString("showGame", "solo");
  openScene();
  EXPECT_EQ(handler().currentGame, "solo");
  EXPECT_EQ(&game(), &user_->games.solo);
  EXPECT_FALSE(preferences::has("showGame"));
}

struct Restored {
  GameStatus status;
  const char* popup;
  const char* sound;
  float volume;
};

class RestoredGameTest : public GameEndCases, public ::testing::WithParamInterface<Restored> {};

// The checks at 0.9 and 1.1 seconds bracket the one-second delay.
TEST_P(RestoredGameTest, ShowsItsPopupASecondLaterWithItsSoundAndRecordsNoStatistic) {
  GameState finished = lostOnTheSixthRow("solo");
  finished.GameStatus = GetParam().status;
  // A finished game need not be the one getCurrentPlayableGame() picks, so the stored choice pins
  // solo for every status.
  preferences::setString("showGame", "solo");
  const auto before = counters();
  // The word is not awaited first: its fetch takes frames, and the delay counts from the opening.
  openScene("light", finished, false);
  // Cleared before the popup is due, so the history checked below holds what was played since the
  // opening.
  audio::clearHistory();
  runToSecondsAfterOpening(0.9);
  EXPECT_FALSE(popupShown(GetParam().popup)) << "not before a second";
  runToSecondsAfterOpening(1.1);
  EXPECT_TRUE(popupShown(GetParam().popup));
  // Comparing with a one-element list checks the volume and also that the sound was played exactly
  // once.
  EXPECT_EQ(played(GetParam().sound), std::vector<float>{GetParam().volume});
  if (GetParam().status == GameStatus::LOSE_REVEALED) {
    runUntil([this] { return revealedWord() == kSolo; });  // fills the label once it has arrived
  }
  // Leaves time for a late statistic before checking that none was recorded.
  runFor(2);
  EXPECT_FALSE(log_.contains(LogLevel::Info, "[FirebaseHandler] addStatistic"));
  EXPECT_EQ(counters(), before);
}

INSTANTIATE_TEST_SUITE_P(Statuses, RestoredGameTest,
                         ::testing::Values(Restored{GameStatus::WIN, "WinPopup", "win", 0.3f},
                                           Restored{GameStatus::LOSE, "LosePopup", "lose", 0.05f},
                                           Restored{GameStatus::LOSE_REVEALED, "LoseRevealPopup",
                                                    "lose", 0.05f}),
                         [](const auto& info) { return std::string(info.param.popup); });

TEST_F(GameEndCases, ARestoredRevealedGameFillsTheWordWhenItArrivesLate) {
  GameState revealed = lostOnTheSixthRow("solo");
  revealed.GameStatus = GameStatus::LOSE_REVEALED;
  preferences::setString("showGame", "solo");
  useWordDatabase(nullptr);  // the word cannot be read yet
  openScene("dark", revealed, false);
  runFor(1.1);
  ASSERT_TRUE(popupShown("LoseRevealPopup"));
  EXPECT_EQ(revealedWord(), "");
  // The popup is already open with an empty label. Giving the handler its database now must fill
  // that label in the frames that follow, without the scene being opened again.
  handler().db = database_.get();
  runUntil([this] { return revealedWord() == kSolo; });
  EXPECT_TRUE(handler().LoseRevealPopup_dark->activeInHierarchy());
}

// The 30 stored letters lose their first two rows, leaving 20. Old rows 2 to 5 become rows 0 to 3,
// and rows 4 and 5 are empty for the extra tries.
TEST_F(GameEndCases, TwoMoreTriesMoveTheLastFourRowsUpAndResetTheKeys) {
  const GameState lost = lostOnTheSixthRow("solo");
  openScene("light", lost);
  ASSERT_TRUE(game().KeyboardDisabled) << "a restored full row locks the letters";
  handler().addTwoMoreTries();

  EXPECT_TRUE(game().twoMoreTries);
  // The status stays LOSE while the extra rows are played; twoMoreTries is what tells this state
  // from a finished loss.
  EXPECT_EQ(game().GameStatus, GameStatus::LOSE);
  EXPECT_EQ(game().CurrentRow, 4);
  EXPECT_EQ(game().CurrentCell, 0);
  ASSERT_EQ(game().Tries.size(), 20u);
  // Indexed by the stored result: 0 absent, 1 elsewhere, 2 in place.
  const char* fills[] = {"#807E89", "#FFB800", "#30B800"};
  for (int row = 0; row < 6; ++row) {
    for (int position = 0; position < 5; ++position) {
      SCOPED_TRACE("cell " + std::to_string(row) + "," + std::to_string(position));
      const Cell& c = cell(row, position);
      if (row < 4) {
        // The cell's index before the move. For row 1, position 3 it is (1 + 2) * 5 + 3 = 18,
        // whose stored result is 18 % 3 = 0, so the cell must be grey.
        const size_t former = static_cast<size_t>((row + 2) * 5 + position);
        EXPECT_EQ(c.getValue(), lost.Tries[former]);
        EXPECT_EQ(c.getComponent<Image>()->color(),
                  Functions::HexToColor(fills[lost.Indicators[former]]));
      } else {
        EXPECT_EQ(c.getValue(), "");
        EXPECT_EQ(c.getComponent<Image>()->color(), (Color{1, 1, 1, 1}));
      }
    }
  }
  // The box with the indicator marks the cell the next letter goes to, so just the first cell of
  // the row has it.
  EXPECT_EQ(cell(4, 0).getComponent<Image>()->sprite(), "Images/GameScene/Light/WhiteBoxIndicator");
  EXPECT_EQ(cell(4, 1).getComponent<Image>()->sprite(), "Images/GameScene/Light/WhiteBox");
  EXPECT_FALSE(game().KeyboardDisabled);
  EXPECT_EQ(enterLabel(), "RETNE");
  EXPECT_EQ(enterFace(), (Color{1, 1, 1, 1}));
  press("ש");
  EXPECT_EQ(cell(4, 0).getValue(), "ש") << "the keys type into the first extra row";
}

struct Offer {
  const char* name;
  // A function, so the state is built when the test runs and not when the parameters are listed.
  GameState (*game)();
  bool offered;
};

class TwoMoreTriesOfferTest : public GameEndCases, public ::testing::WithParamInterface<Offer> {};

TEST_P(TwoMoreTriesOfferTest, TheLosePopupOffersThemOnlyAfterTheSixthRegularRow) {
  openScene("light", GetParam().game());
  runFor(1.1);
  ASSERT_TRUE(popupShown("LosePopup"));
  // popupShown() finds any object by name, so it serves for buttons too; a button that is missing
  // and one that is hidden both count as not offered.
  EXPECT_EQ(popupShown("TwoMoreTriesButton"), GetParam().offered);
  EXPECT_TRUE(popupShown("RevealButton"));
}

INSTANTIATE_TEST_SUITE_P(
    Games, TwoMoreTriesOfferTest,
    ::testing::Values(Offer{"LostOnTheSixthRow",
                            [] { return GameEndTest::lostOnTheSixthRow("solo"); }, true},
                      Offer{"InTheExtraRows",
                            [] {
                              // The state addTwoMoreTries() leaves behind: four full rows, the
                              // next letter at row 4, cell 0, and the status still LOSE. The popup
                              // therefore appears on restoring, but must not offer the tries a
                              // second time.
                              GameState g = GameEndTest::lostOnTheSixthRow("solo");
                              g.Tries.resize(20);
                              g.Indicators.resize(20);
                              g.CurrentRow = 4;
                              g.CurrentCell = 0;
                              g.twoMoreTries = true;
                              return g;
                            },
                            false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each change takes a loss that would qualify for two more tries and breaks one condition.
struct Refused {
  const char* why;
  void (*change)(GameState&);
};

class RefusedTwoMoreTriesTest : public GameEndCases,
                                public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedTwoMoreTriesTest, LeaveTheGameAsItWas) {
  GameState game = lostOnTheSixthRow("solo");
  GetParam().change(game);
  preferences::setString("showGame", "solo");
  openScene("light", game);
  // Copied before the call, because game() refers to the live state. The member needs this-> here,
  // as the local variable hides it.
  const std::vector<std::string> letters = this->game().Tries;
  // AlreadyGranted starts with true, so the flag is compared with its earlier value and not with
  // false.
  const bool granted = this->game().twoMoreTries;
  handler().addTwoMoreTries();
  EXPECT_EQ(this->game().Tries, letters);
  EXPECT_EQ(this->game().twoMoreTries, granted);
  EXPECT_EQ(this->game().CurrentRow, game.CurrentRow);
  EXPECT_TRUE(log_.contains(LogLevel::Warning, "two more tries are only for"));
}

INSTANTIATE_TEST_SUITE_P(
    Games, RefusedTwoMoreTriesTest,
    ::testing::Values(Refused{"Won", [](GameState& g) { g.GameStatus = GameStatus::WIN; }},
                      Refused{"AlreadyGranted", [](GameState& g) { g.twoMoreTries = true; }},
                      Refused{"StillPlaying",
                              [](GameState& g) {
                                // Five full rows make 25 letters, leaving the last row open in a
                                // game that is not lost yet.
                                g.GameStatus = GameStatus::NORMAL_PLAYABLE;
                                g.Tries.resize(25);
                                g.Indicators.resize(25);
                                g.CurrentRow = 5;
                              }}),
    [](const auto& info) { return std::string(info.param.why); });

TEST_F(GameEndCases, TheLastOfTwoMoreTriesRevealsTheWordAfterOneLoseSound) {
  GameState extra = lostOnTheSixthRow("solo");
  // Four moved rows and one extra try already used make 25 letters, so row 5 is the last try left.
  extra.Tries.resize(25);
  extra.Indicators.resize(25);
  extra.CurrentRow = 5;
  extra.CurrentCell = 0;
  extra.twoMoreTries = true;
  // The combo and the blocked ad game start at values the reveal must change; otherwise the checks
  // for 0 and NOT_STARTED could pass with nothing done.
  user_->comboCount = 3;
  user_->games.ad.GameStatus = GameStatus::BLOCKED;
  const auto before = counters();
  openScene("light", extra);
  runFor(1.1);
  ASSERT_TRUE(popupShown("LosePopup")) << "the restored loss shows its popup again";
  // The restored popup is closed first, so that the lose popup and its sound are over before the
  // last guess.
  click("CloseButton");
  settle();
  ASSERT_FALSE(popupShown("LosePopup"));
  type(kWrongWords[5]);
  enterAndAwaitAnswer();
  // Drops the restored popup's own lose sound, which has the same volume. What is counted below
  // was played after the guess was answered.
  audio::clearHistory();
  runUntil([this] { return popupShown("LoseRevealPopup"); });
  EXPECT_EQ(played("lose"), std::vector<float>{0.05f}) << "only the callback's lose sound";
  EXPECT_EQ(game().GameStatus, GameStatus::LOSE_REVEALED);
  EXPECT_EQ(user_->comboCount, 0);
  EXPECT_EQ(user_->games.ad.GameStatus, GameStatus::NOT_STARTED) << "revealing solo opens ad";
  EXPECT_EQ(revealedWord(), kSolo);
  // This game already counted as a regular loss on its sixth row, so losing the extra rows moves
  // it: from 0 and 0 the two counters go to -1 and 1, and the total number of losses stays the
  // same.
  EXPECT_EQ(countersAfterAStatistic(before),
            plus(before, {{"solo.loses.regular", -1}, {"solo.loses.extra", 1}}));
}

// The counterpart of revealing solo: that opens the ad game, while revealing ad must leave solo's
// WIN untouched. Both reset the combo.
TEST_F(GameEndCases, ARevealChosenOnTheAdGameLeavesTheSoloGameAlone) {
  user_->games.solo.GameStatus = GameStatus::WIN;
  user_->games.ad = lostOnTheSixthRow("ad");
  user_->comboCount = 2;
  preferences::setString("showGame", "ad");
  const auto before = counters();
  openScene("light");
  runFor(1.1);
  ASSERT_TRUE(popupShown("LosePopup"));
  // The restored loss has played its sound by now, so the one counted below belongs to the reveal.
  audio::clearHistory();
  click("RevealButton");
  settle();
  EXPECT_TRUE(popupShown("LoseRevealPopup"));
  EXPECT_FALSE(popupShown("LosePopup")) << "the revealed word replaces the lose popup";
  EXPECT_EQ(played("lose"), std::vector<float>{0.05f});
  EXPECT_EQ(user_->games.ad.GameStatus, GameStatus::LOSE_REVEALED);
  EXPECT_EQ(user_->games.solo.GameStatus, GameStatus::WIN);
  EXPECT_EQ(user_->comboCount, 0);
  EXPECT_EQ(revealedWord(), WordService::kAdWord);
  runFor(2);
  EXPECT_EQ(counters(), before) << "a reveal by the player records nothing more";
}

// The changes name just the counters expected to move; the rest must equal their values before the
// game.
struct Finish {
  const char* name;
  std::vector<const char*> guesses;
  std::map<std::string, int> changes;
};

class FinishedGameTest : public GameEndCases, public ::testing::WithParamInterface<Finish> {};

TEST_P(FinishedGameTest, RecordsOneStatistic) {
  const auto before = counters();
  openScene();
  for (const char* guess : GetParam().guesses) {
    type(guess);
    // Each row has to be finished before the next guess is typed, since the letters go to the
    // current row.
    enterAndWait();
  }
  EXPECT_EQ(countersAfterAStatistic(before), plus(before, GetParam().changes));
}

// A win counts as regular on the first row and on the third alike. The loss fills all six rows
// with known wrong words, and no extra tries are granted, so it is regular too.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FinishedGameTest,
    ::testing::Values(Finish{"Win", {WordService::kSoloWord}, {{"solo.wins.regular", 1}}},
                      Finish{"WinOnTheThirdRow",
                             {"שולחן", "ספרים", WordService::kSoloWord},
                             {{"solo.wins.regular", 1}}},
                      Finish{"Loss",
                             {"שולחן", "ספרים", "בננות", "אגמים", "אגדות", "אבטיח"},
                             {{"solo.loses.regular", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tivrel::testing
