#pragma once
// The in-memory model of the day's two games: the status of a game, the progress of one game
// and the pair of games the signed-in user plays today.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tivrel {

/// The name of the day's first game.
inline constexpr std::string_view soloGameName = "solo";
/// The name of the day's second game, opened after an advertisement.
inline constexpr std::string_view adGameName = "ad";

/// Where one game stands today; stored and compared as its number.
enum class GameStatus : std::int32_t {
  NOT_STARTED = 0,
  NORMAL_PLAYABLE = 1,
  TWO_MORE_TRIES_PLAYABLE = 2,
  WIN = 3,
  LOSE = 4,
  LOSE_REVEALED = 5,
  BLOCKED = 6,
};

/// The progress of one game; the game scene changes it in place.
class GameState {
 public:
  /// "solo" or "ad"; set by whoever creates the state.
  std::string gameName;
  /// Every letter typed and not erased, one per cell, row after row.
  std::vector<std::string> Tries;
  /// One result per evaluated cell, in the order of `Tries`: 0 absent, 1 elsewhere, 2 in place.
  std::vector<std::int32_t> Indicators;
  /// The best result each key letter has had in an evaluated guess.
  std::map<std::string, std::int32_t> KeyboardIndicators;
  /// Letters typed in the current row, 0 to 5.
  std::int32_t CurrentCell = 0;
  /// The row being typed, 0 to 5; 6 once the last row was evaluated without a win.
  std::int32_t CurrentRow = 0;
  /// While true, letter keys are ignored.
  bool KeyboardDisabled = false;
  /// The game's status.
  tivrel::GameStatus GameStatus = tivrel::GameStatus::NOT_STARTED;
  /// The game has been continued with two more tries.
  bool twoMoreTries = false;

  /// The game can be opened and typed into (a lost game can still be continued).
  bool isPlayable() const;
  /// The game has been opened and is not over for the day.
  bool isContinue() const;
  /// The game is over for the day: won or its word revealed.
  bool isFinished() const;
  /// Opening the game shows its outcome popup.
  bool isPopup() const;

  /// Field-by-field equality.
  bool operator==(const GameState&) const = default;
};

/// The day's pair of games.
class Games {
 public:
  /// A fresh pair: "solo" not started, "ad" blocked; `Date` left empty for the creator.
  Games();

  /// The day the pair belongs to, "dd/MM/yyyy".
  std::string Date;
  /// The day's first game.
  GameState solo;
  /// The day's second game.
  GameState ad;

  /// `solo` for exactly "solo", `ad` for any other text or none.
  GameState& getGameState(std::optional<std::string_view> gameType);
  /// `solo` for exactly "solo", `ad` for any other text or none.
  const GameState& getGameState(std::optional<std::string_view> gameType) const;
  /// "ad" once `solo` is finished, else "solo".
  std::string getCurrentPlayableGame() const;
  /// The most recent finished game ("ad" before "solo"), or none when neither is finished.
  std::optional<std::string> getPreviousGame() const;

  /// Field-by-field equality.
  bool operator==(const Games&) const = default;
};

}  // namespace tivrel
