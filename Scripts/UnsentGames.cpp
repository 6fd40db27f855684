/*
 * Moves a user's save between three forms: the User it is taken from, a struct, and the JSON
 * object kept under the user's id. What fields() writes is also what find() checks for, so a
 * change to one needs the other. isAhead stands apart and ranks two days' games by date, then by
 * progress.
 */
#include "Scripts/UnsentGames.h"

#include <array>
#include <limits>

#include "Scripts/FirebaseHandler.h"
#include "Scripts/Functions.h"
#include "Scripts/KeptByUser.h"
#include "Scripts/User.h"
#include "platform/log.h"

namespace tivrel {
namespace {

constexpr std::size_t kDroppedCells = 10;  // the two rows two more tries drop

const KeptByUser kKept("unsentGames", "unsent games");

// Refuses fractions and numbers such as 3000000000, which get<std::int32_t>() would silently
// narrow.
bool isInt32(const nlohmann::json& value) {
  return value.is_number_integer() &&
         value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
         value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
}

int statusRank(GameStatus status) {
  switch (status) {
    case GameStatus::NORMAL_PLAYABLE:
    case GameStatus::TWO_MORE_TRIES_PLAYABLE:
      return 1;
    case GameStatus::LOSE:
      return 2;
    case GameStatus::WIN:
    case GameStatus::LOSE_REVEALED:
      return 3;
    default:
      return 0;
  }
}

// How far a day's games have gone, in the order that decides which of two is further on.
std::array<std::size_t, 4> progress(const Games& games) {
  // Arrays compare slot by slot from the left, so an earlier sum outweighs the later ones. The
  // first adds back the cells that two more tries removed: 20 indicators left then count as 30.
  std::array<std::size_t, 4> sum{};
  for (const GameState* game : {&games.solo, &games.ad}) {
    sum[0] += game->Indicators.size() + (game->twoMoreTries ? kDroppedCells : 0);
    sum[1] += static_cast<std::size_t>(statusRank(game->GameStatus));
    sum[2] += game->twoMoreTries ? 1 : 0;
    sum[3] += game->Tries.size();
  }
  return sum;
}

}  // namespace

UnsentGames UnsentGames::of(const User& user) {
  // The stored record agrees with the stored counters.
  PlayRecord record = user.record;
  // Fitted on a copy, so the user's own record stays as it was.
  record.fitTo(user.winCount, user.comboCount);
  return {FirebaseHandler::ConvertToGamesJson(user.games).ToJson(), user.winCount, user.comboCount,
          record};
}

nlohmann::json UnsentGames::fields() const {
  nlohmann::json fields{{"games", games}, {"winCount", winCount}, {"comboCount", comboCount}};
  if (record) record->writeTo(fields);
  return fields;
}

void UnsentGames::keep(const std::string& userId, const UnsentGames& save) {
  kKept.put(userId, save.fields());
}

std::optional<UnsentGames> UnsentGames::find(const std::string& userId) {
  const std::optional<nlohmann::json> found = kKept.get(userId);
  if (!found) return std::nullopt;
  const nlohmann::json& kept = *found;
  // contains comes before each [] because reading a missing key of a const JSON object is
  // undefined.
  if (kept.is_object() && kept.contains("games") && kept["games"].is_string() &&
      kept.contains("winCount") && isInt32(kept["winCount"]) && kept.contains("comboCount") &&
      isInt32(kept["comboCount"])) {
    UnsentGames save{kept["games"].get<std::string>(), kept["winCount"].get<std::int32_t>(),
                     kept["comboCount"].get<std::int32_t>()};
    if (PlayRecord::isIn(kept)) save.record = PlayRecord::read(kept);
    return save;
  }
  log::warning("[FirebaseHandler] The kept unsent games of user " + userId +
               " cannot be read; dropping them");
  forget(userId);
  return std::nullopt;
}

void UnsentGames::forget(const std::string& userId) { kKept.erase(userId); }

void UnsentGames::forgetLanded(const std::string& userId, const UnsentGames& landed) {
  // An empty result of find never equals `landed`, so nothing is dropped then.
  if (find(userId) == landed) forget(userId);
}

bool UnsentGames::isAhead(const Games& kept, const Games& stored) {
  const std::optional<std::int32_t> days = Functions::DaysFromTo(stored.Date, kept.Date);
  if (days) return *days > 0 || (*days == 0 && progress(kept) > progress(stored));
  // With a day unreadable, the kept games are ahead only if their own date can be read, which is
  // what counting from it to itself tests.
  return Functions::DaysFromTo(kept.Date, kept.Date).has_value();
}

}  // namespace tivrel
