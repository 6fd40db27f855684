// Keys once a game has no row left to play: in the second between the last of two more tries
// and the word's reveal, after the reveal, and in a stored game whose rows are all used,
// whatever its status. No letter, erasure or enter, on screen or on a physical keyboard,
// changes the game or starts a word check.
#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {
namespace {

/// Five letters that are not today's word (the fixture's peer takes every guess as a word).
constexpr const char* kWrong = "שולחן";

struct NoRowCase {
  const char* name;
  GameStatus status;
  bool twoMoreTries;
  /// True: the game is stored with its last row to play, which the test plays; false: stored
  /// with every row used.
  bool playLastRow;
};

class InputLockTest : public GameSceneTest, public ::testing::WithParamInterface<NoRowCase> {
 protected:
  /// A stored game with `rows` rows of the wrong word evaluated.
  static GameState storedGame(const NoRowCase& c, int rows) {
    GameState game;
    game.gameName = "solo";
    for (int row = 0; row < rows; ++row)
      for (const std::string& letter : lettersOf(kWrong)) game.Tries.push_back(letter);
    game.Indicators.assign(game.Tries.size(), 0);
    game.CurrentRow = rows;
    game.CurrentCell = rows == 6 ? 5 : 0;
    game.GameStatus = c.status;
    game.twoMoreTries = c.twoMoreTries;
    return game;
  }
  /// Presses every kind of key once, on screen and on a physical keyboard, and checks after
  /// each that the game is as it was and no check has started.
  void expectKeysChangeNothing(const std::string& when) {
    const GameState before = game();
    const std::pair<const char*, std::function<void()>> presses[] = {
        {"enter", [this] { pressEnter(); }},
        {"backspace", [this] { pressBackspace(); }},
        {"letter", [this] { press("ק"); }},
        {"physical Return", [] { ui::deliverKey(input::Key::Return); }},
        {"physical BackSpace", [] { ui::deliverKey(input::Key::Backspace); }},
        {"physical letter", [] { ui::deliverText("e"); }},
    };
    for (const auto& [name, act] : presses) {
      act();
      EXPECT_FALSE(GameHandlerTestAccess::checkPending(handler())) << when << ": " << name;
      EXPECT_EQ(game().Tries.size(), 30u) << when << ": " << name;
      EXPECT_EQ(game().Indicators.size(), 30u) << when << ": " << name;
      EXPECT_TRUE(game() == before) << when << ": " << name;
    }
  }
};

TEST_P(InputLockTest, NoKeyChangesAGameWithNoRowLeft) {
  const NoRowCase& c = GetParam();
  openScene("light", storedGame(c, c.playLastRow ? 5 : 6));
  if (c.playLastRow) {
    type(kWrong);
    enterAndAwaitAnswer();
    ASSERT_EQ(game().CurrentRow, 6);
    ASSERT_EQ(game().GameStatus, GameStatus::LOSE) << "the reveal waits for the row to turn";
  }
  expectKeysChangeNothing("before the outcome");
  runFor(1.1);
  settle();
  if (c.playLastRow) ASSERT_EQ(game().GameStatus, GameStatus::LOSE_REVEALED);
  expectKeysChangeNothing("after the outcome");
}

INSTANTIATE_TEST_SUITE_P(
    Games, InputLockTest,
    ::testing::Values(NoRowCase{"TheLastOfTwoMoreTries", GameStatus::LOSE, true, true},
                      NoRowCase{"StoredBeforeTheReveal", GameStatus::LOSE, true, false},
                      NoRowCase{"StoredPlayable", GameStatus::NORMAL_PLAYABLE, false, false},
                      NoRowCase{"StoredTwoMoreTriesPlayable", GameStatus::TWO_MORE_TRIES_PLAYABLE,
                                true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tivrel::testing
