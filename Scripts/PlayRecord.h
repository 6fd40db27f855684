#pragma once
// What the user document keeps about a player's games besides the wins and the combo: how many
// games were played, the longest combo, and the wins by the row they were won on. The keys are
// written with the games and read with defaults when absent, so documents from before them
// load, and a program that does not know them leaves them alone.
#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "Scripts/GameState.h"

namespace tivrel {

struct PlayRecord {
  /// The rows a game can be won on: the board's six, then the two of two more tries.
  static constexpr std::size_t kWinRows = 8;
  /// The document's keys.
  static constexpr const char* kPlayedKey = "playedCount";
  static constexpr const char* kBestComboKey = "bestComboCount";
  static constexpr const char* kWinsByRowKey = "winsByRow";

  /// Games that have ended: each once, at its win or its loss on the sixth row (a lost game
  /// continued with two more tries is not counted again).
  std::int32_t playedCount = 0;
  /// The longest combo reached.
  std::int32_t bestComboCount = 0;
  /// Wins by row: 0-5 the board's rows, 6 and 7 the first and second of two more tries.
  std::array<std::int32_t, kWinRows> winsByRow{};

  /// The row (index into winsByRow) a won game was won on; none for a game not won.
  static std::optional<std::size_t> winRow(const GameState& game);
  /// The wins that have no row: those counted before the rows were kept (or by a program that
  /// does not keep them). Never negative.
  std::int32_t winsWithoutRow(std::int32_t winCount) const;
  /// Makes the record agree with the document's wins and combo: at least as many games played
  /// as won, a best combo no shorter than the current one, and no more wins by row than wins
  /// (rows that add up to more are dropped, logged, and the wins count as without a row).
  void fitTo(std::int32_t winCount, std::int32_t comboCount);

  /// The record's keys, added to `fields`.
  void writeTo(nlohmann::json& fields) const;
  /// The record kept in `fields` as it is there: an absent key (or one whose value is not of
  /// its kind, which is logged) reads as 0. A document's record is then fitted to its wins and
  /// combo, so that one written before the keys starts from what it does say: played from the
  /// wins, the best combo from the combo, and no wins by row.
  static PlayRecord read(const nlohmann::json& fields);
  /// True when `fields` hold all three keys with values of their kinds.
  static bool isIn(const nlohmann::json& fields);

  /// Field-by-field equality.
  bool operator==(const PlayRecord&) const = default;
};

}  // namespace tivrel
