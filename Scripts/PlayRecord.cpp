/*
 * Reads, checks and writes the game counters of a user document, and maps a won game to its slot
 * in the wins by row. Reading checks each key by itself, so one bad value resets only that
 * counter. The counters are not compared with each other while reading; fitTo does that
 * afterwards, given the document's wins and combo.
 */
#include "Scripts/PlayRecord.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>

#include "platform/log.h"

namespace tivrel {
namespace {

constexpr int kBoardRows = 6;
// Two more tries play on the board's rows 4 and 5, after the board's six.
constexpr int kFirstExtraRow = 4;

// The range is tested on 64 bits, so the later get of an int32_t cannot truncate: 2147483647
// passes and 2147483648 is refused.
bool isCount(const nlohmann::json& value) {
  return value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
         value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
}

// One bad element or another length refuses the whole array, which lets read index all eight slots
// unchecked.
bool isRows(const nlohmann::json& value) {
  return value.is_array() && value.size() == PlayRecord::kWinRows &&
         std::all_of(value.begin(), value.end(), isCount);
}

// The value of `key` when present and of its kind; a value of another kind is logged.
const nlohmann::json* found(const nlohmann::json& fields, const char* key,
                            bool (*ofItsKind)(const nlohmann::json&)) {
  const auto it = fields.find(key);
  // A null counts as absent and is not logged.
  if (it == fields.end() || it->is_null()) return nullptr;
  if (ofItsKind(*it)) return &*it;
  log::warning(std::string("[FirebaseHandler] The user document's \"") + key +
               "\" is not what it should be (" + it->dump() + "); starting it afresh");
  return nullptr;
}

// The 64-bit start value makes the whole addition 64-bit; two counts near the 32-bit limit would
// already overflow an int.
std::int64_t sum(const std::array<std::int32_t, PlayRecord::kWinRows>& rows) {
  return std::accumulate(rows.begin(), rows.end(), std::int64_t{0});
}

}  // namespace

std::optional<std::size_t> PlayRecord::winRow(const GameState& game) {
  if (game.GameStatus != GameStatus::WIN) return std::nullopt;
  const int row = game.CurrentRow;
  if (game.twoMoreTries) {
    if (row < kFirstExtraRow || row >= kBoardRows) return std::nullopt;
    // Row 4 gives 6 + 4 - 4 = 6 and row 5 gives 7, so these wins stay apart from ordinary ones on
    // the same board rows.
    return static_cast<std::size_t>(kBoardRows + row - kFirstExtraRow);
  }
  if (row < 0 || row >= kBoardRows) return std::nullopt;
  return static_cast<std::size_t>(row);
}

std::int32_t PlayRecord::winsWithoutRow(std::int32_t winCount) const {
  // With 10 wins and rows adding up to 7 this is 3; rows adding up to 12 would give -2, which is
  // raised to 0.
  return static_cast<std::int32_t>(std::max<std::int64_t>(0, winCount - sum(winsByRow)));
}

void PlayRecord::fitTo(std::int32_t winCount, std::int32_t comboCount) {
  playedCount = std::max(playedCount, winCount);
  bestComboCount = std::max(bestComboCount, comboCount);
  // A sum below the wins is left as it is, since winsWithoutRow reports the difference.
  if (sum(winsByRow) > winCount) {
    log::warning("[FirebaseHandler] The wins by row add up to more than the " +
                 std::to_string(winCount) + " wins; they count as wins without a row");
    winsByRow.fill(0);
  }
}

void PlayRecord::writeTo(nlohmann::json& fields) const {
  fields[kPlayedKey] = playedCount;
  fields[kBestComboKey] = bestComboCount;
  fields[kWinsByRowKey] = winsByRow;
}

PlayRecord PlayRecord::read(const nlohmann::json& fields) {
  PlayRecord record;
  if (fields.is_object()) {
    if (const auto* played = found(fields, kPlayedKey, isCount))
      record.playedCount = played->get<std::int32_t>();
    if (const auto* best = found(fields, kBestComboKey, isCount))
      record.bestComboCount = best->get<std::int32_t>();
    if (const auto* rows = found(fields, kWinsByRowKey, isRows))
      for (std::size_t i = 0; i < kWinRows; ++i)
        record.winsByRow[i] = (*rows)[i].get<std::int32_t>();
  }
  return record;
}

bool PlayRecord::isIn(const nlohmann::json& fields) {
  // Stricter than read: a null value fails here, and nothing is logged.
  const auto has = [&fields](const char* key, bool (*ofItsKind)(const nlohmann::json&)) {
    const auto it = fields.find(key);
    return it != fields.end() && ofItsKind(*it);
  };
  return fields.is_object() && has(kPlayedKey, isCount) && has(kBestComboKey, isCount) &&
         has(kWinsByRowKey, isRows);
}

}  // namespace tivrel
