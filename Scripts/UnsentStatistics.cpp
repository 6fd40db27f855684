/*
 * Turns one finished game into counter steps and keeps them per user as a JSON array until each is
 * forgotten by its key. keep and forget both read the list with find, change it and write the
 * whole of it back through storeSteps, so unreadable entries are cleared on the way.
 */
#include "Scripts/UnsentStatistics.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "Scripts/KeptByUser.h"
#include "platform/log.h"

namespace tivrel {
namespace {

const KeptByUser kKept("unsentStatistics", "statistics");

// Replaces the kept steps of userId (none: drops the user's entry).
void storeSteps(const std::string& userId, const std::vector<StatisticStep>& steps) {
  if (steps.empty()) return kKept.erase(userId);
  nlohmann::json mine = nlohmann::json::array();
  for (const StatisticStep& step : steps)
    mine.push_back(
        {{"day", step.day}, {"column", step.column}, {"delta", step.delta}, {"key", step.key}});
  kKept.put(userId, std::move(mine));
}

bool isStep(const nlohmann::json& kept) {
  return kept.is_object() && kept.contains("day") && kept["day"].is_string() &&
         kept.contains("column") && kept["column"].is_string() && kept.contains("delta") &&
         kept["delta"].is_number_integer() && kept.contains("key") && kept["key"].is_string();
}

// The key is built from the game's own day, while `day` only picks the document. For "solo",
// "wins.regular" and 1 the column is "solo.wins.regular" and the key ends in
// "/solo/wins.regular+1". Just the sign of delta enters the key, so it suits steps of one.
StatisticStep step(const std::string& day, const std::string& gameDay, const std::string& gameName,
                   std::string counter, std::int64_t delta) {
  const std::string change = counter + (delta < 0 ? "-1" : "+1");
  return {day, gameName + "." + counter, delta, gameDay + "/" + gameName + "/" + change};
}

}  // namespace

std::vector<StatisticStep> StatisticStep::of(const std::string& day, const std::string& gameDay,
                                             const std::string& gameName, GameStatus gameStatus,
                                             bool twoMoreTries) {
  std::vector<StatisticStep> steps;
  // A solo game won after two more tries gives "solo.loses.regular" −1, then "solo.wins.extra" +1.
  // Any status but WIN counts as a loss, so the game must be over when this is called.
  if (twoMoreTries) steps.push_back(step(day, gameDay, gameName, "loses.regular", -1));
  const std::string column = std::string(gameStatus == GameStatus::WIN ? "wins" : "loses") +
                             (twoMoreTries ? ".extra" : ".regular");
  steps.push_back(step(day, gameDay, gameName, column, 1));
  return steps;
}

void StatisticStep::keep(const std::string& userId, const std::vector<StatisticStep>& steps) {
  std::vector<StatisticStep> kept = find(userId);
  for (const StatisticStep& each : steps) {
    // The list searched grows as steps are added, so a key repeated within `steps` is also kept
    // once.
    const bool known = std::any_of(kept.begin(), kept.end(),
                                   [&](const StatisticStep& old) { return old.key == each.key; });
    if (!known) kept.push_back(each);
  }
  storeSteps(userId, kept);
}

std::vector<StatisticStep> StatisticStep::find(const std::string& userId) {
  const std::optional<nlohmann::json> it = kKept.get(userId);
  if (!it) return {};
  std::vector<StatisticStep> steps;
  bool dropped = !it->is_array();
  // Anything but an array is read as an empty list, which storeSteps below turns into removing the
  // entry.
  for (const nlohmann::json& kept : it->is_array() ? *it : nlohmann::json::array()) {
    if (isStep(kept))
      steps.push_back({kept["day"].get<std::string>(), kept["column"].get<std::string>(),
                       kept["delta"].get<std::int64_t>(), kept["key"].get<std::string>()});
    else
      dropped = true;
  }
  if (dropped) {
    log::warning("[FirebaseHandler] A kept statistic of user " + userId +
                 " cannot be read; dropping it");
    // Written back at once, so the same bad entry is not reported again at the next read.
    storeSteps(userId, steps);
  }
  return steps;
}

void StatisticStep::forget(const std::string& userId, const std::string& key) {
  std::vector<StatisticStep> kept = find(userId);
  std::erase_if(kept, [&](const StatisticStep& each) { return each.key == key; });
  storeSteps(userId, kept);
}

}  // namespace tivrel
