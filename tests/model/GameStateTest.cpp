/*
 * Checks the game-state model on its own, with no scene or storage: the numbers behind the
 * statuses, the predicates a status gives, the contents of fresh objects, and how a pair of games
 * picks one of its two. The table tests build fresh objects through stateWith and gamesWith, which
 * overwrite nothing but statuses, so a result that differs between rows can come only from the
 * status. Both choices made by the pair line up with the predicate table: a game counts as over
 * exactly where isFinished is expected to be true.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "Scripts/GameState.h"

namespace tivrel {
namespace {

// Supplies the ad side when solo statuses are crossed with ad statuses further down. The array
// takes its length from this list, so a status added to the enum but not here is skipped there
// without any failure.
constexpr std::array allStatuses{GameStatus::NOT_STARTED,
                                 GameStatus::NORMAL_PLAYABLE,
                                 GameStatus::TWO_MORE_TRIES_PLAYABLE,
                                 GameStatus::WIN,
                                 GameStatus::LOSE,
                                 GameStatus::LOSE_REVEALED,
                                 GameStatus::BLOCKED};

// The other fields keep their defaults, so the predicates must answer from the status alone, even
// for a WIN with no tries in it.
GameState stateWith(GameStatus status) {
  GameState state;
  state.GameStatus = status;
  return state;
}

// Both statuses have to be given because a new pair is not neutral: its ad game starts as BLOCKED,
// which would otherwise slip into each case.
Games gamesWith(GameStatus solo, GameStatus ad) {
  Games games;
  games.solo.GameStatus = solo;
  games.ad.GameStatus = ad;
  return games;
}

TEST(GameStatusTest, NumbersAreTheStoredValues) {
  struct Case {
    GameStatus status;
    int number;
  };
  // Data already saved holds these numbers, so reordering the enum would give old documents
  // another meaning. A new status can take 7 without disturbing them.
  const Case cases[] = {{GameStatus::NOT_STARTED, 0},
                        {GameStatus::NORMAL_PLAYABLE, 1},
                        {GameStatus::TWO_MORE_TRIES_PLAYABLE, 2},
                        {GameStatus::WIN, 3},
                        {GameStatus::LOSE, 4},
                        {GameStatus::LOSE_REVEALED, 5},
                        {GameStatus::BLOCKED, 6}};
  for (const auto& c : cases) EXPECT_EQ(static_cast<int>(c.status), c.number);
}

TEST(GameStateTest, PredicatesFollowTheStatusTable) {
  struct Case {
    GameStatus status;
    bool playable, continued, finished, popup;
  };
  // LOSE is the row to watch: it raises the popup yet still counts as playable and continued,
  // because two more tries can follow it. Only LOSE_REVEALED closes a lost game. NOT_STARTED is
  // playable but has nothing to continue, and BLOCKED answers false to all four.
  const Case cases[] = {
      {GameStatus::NOT_STARTED, true, false, false, false},
      {GameStatus::NORMAL_PLAYABLE, true, true, false, false},
      {GameStatus::TWO_MORE_TRIES_PLAYABLE, true, true, false, false},
      {GameStatus::WIN, false, false, true, true},
      {GameStatus::LOSE, true, true, false, true},
      {GameStatus::LOSE_REVEALED, false, false, true, true},
      {GameStatus::BLOCKED, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    const GameState state = stateWith(c.status);
    EXPECT_EQ(state.isPlayable(), c.playable);
    EXPECT_EQ(state.isContinue(), c.continued);
    EXPECT_EQ(state.isFinished(), c.finished);
    EXPECT_EQ(state.isPopup(), c.popup);
  }
}

TEST(GameStateTest, NewStateIsEmptyAndNotStarted) {
  const GameState state;
  EXPECT_EQ(state.gameName, "");
  EXPECT_TRUE(state.Tries.empty());
  EXPECT_TRUE(state.Indicators.empty());
  EXPECT_TRUE(state.KeyboardIndicators.empty());
  EXPECT_EQ(state.CurrentCell, 0);
  EXPECT_EQ(state.CurrentRow, 0);
  EXPECT_FALSE(state.KeyboardDisabled);
  EXPECT_EQ(state.GameStatus, GameStatus::NOT_STARTED);
  EXPECT_FALSE(state.twoMoreTries);
}

// The two halves start differently on purpose: by the predicate table a new solo game is playable
// and a new ad game is not.
TEST(GamesTest, NewPairHasSoloNotStartedAndAdBlocked) {
  const Games games;
  EXPECT_EQ(games.Date, "");
  EXPECT_EQ(games.solo.gameName, "solo");
  EXPECT_EQ(games.solo.GameStatus, GameStatus::NOT_STARTED);
  EXPECT_EQ(games.ad.gameName, "ad");
  EXPECT_EQ(games.ad.GameStatus, GameStatus::BLOCKED);
}

TEST(GamesTest, GetGameStateIsSoloOnlyForExactlySolo) {
  struct Case {
    std::optional<std::string> gameType;
    bool solo;
  };
  // The match is exact and case-sensitive, and there is no error path: "Solo", "solo " with its
  // trailing space, an empty text and no value at all fall through to the ad game.
  const Case cases[] = {{"solo", true}, {"ad", false},    {"Solo", false},
                        {"", false},    {"solo ", false}, {std::nullopt, false}};
  Games games;
  for (const auto& c : cases) {
    // value_or gives the row without a game type a printable label.
    SCOPED_TRACE(c.gameType.value_or("(none)"));
    const GameState& expected = c.solo ? games.solo : games.ad;
    // Addresses are compared, not contents, so returning a copy would fail. Callers can therefore
    // change the chosen game through the reference.
    EXPECT_EQ(&games.getGameState(c.gameType), &expected);
    // as_const selects the const overload, which has to pick the same member as the mutable one.
    EXPECT_EQ(&std::as_const(games).getGameState(c.gameType), &expected);
  }
}

TEST(GamesTest, CurrentPlayableGameIsAdOnceSoloIsFinishedWhateverAdIs) {
  struct Case {
    GameStatus solo;
    std::string expected;
  };
  // Solo hands over to ad only for WIN and LOSE_REVEALED. LOSE stays with solo since it can still
  // be continued, and so does BLOCKED, although it is not playable.
  const Case cases[] = {{GameStatus::NOT_STARTED, "solo"},
                        {GameStatus::NORMAL_PLAYABLE, "solo"},
                        {GameStatus::TWO_MORE_TRIES_PLAYABLE, "solo"},
                        {GameStatus::WIN, "ad"},
                        {GameStatus::LOSE, "solo"},
                        {GameStatus::LOSE_REVEALED, "ad"},
                        {GameStatus::BLOCKED, "solo"}};
  for (const auto& c : cases) {
    // Seven solo rows times seven ad statuses give 49 pairs. The answer stays "ad" even when the
    // ad game is itself finished or BLOCKED, so callers must still check whether the returned game
    // is playable.
    for (GameStatus ad : allStatuses) {
      SCOPED_TRACE(::testing::Message()
                   << "solo " << static_cast<int>(c.solo) << ", ad " << static_cast<int>(ad));
      EXPECT_EQ(gamesWith(c.solo, ad).getCurrentPlayableGame(), c.expected);
    }
  }
}

TEST(GamesTest, PreviousGameIsTheLatestFinishedOne) {
  struct Case {
    GameStatus solo, ad;
    std::optional<std::string> expected;
  };
  // A finished ad game wins over a finished solo game, as it is the later of the two. With solo
  // LOSE_REVEALED and ad LOSE the answer drops back to "solo", because LOSE is not finished. When
  // neither is finished the result is an empty optional, not an empty name.
  const Case cases[] = {
      {GameStatus::WIN, GameStatus::LOSE_REVEALED, "ad"},
      {GameStatus::LOSE_REVEALED, GameStatus::WIN, "ad"},
      {GameStatus::WIN, GameStatus::NOT_STARTED, "solo"},
      {GameStatus::LOSE_REVEALED, GameStatus::LOSE, "solo"},
      {GameStatus::LOSE, GameStatus::BLOCKED, std::nullopt},
      {GameStatus::NOT_STARTED, GameStatus::BLOCKED, std::nullopt},
      {GameStatus::NORMAL_PLAYABLE, GameStatus::NORMAL_PLAYABLE, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "solo " << static_cast<int>(c.solo) << ", ad " << static_cast<int>(c.ad));
    EXPECT_EQ(gamesWith(c.solo, c.ad).getPreviousGame(), c.expected);
  }
}

}  // namespace
}  // namespace tivrel
