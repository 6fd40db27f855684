#pragma once
// The statistic steps of finished games that are not known to be counted yet, kept per user in
// the preference store so that a lost answer, a kill or a crash does not lose them: kept when a
// game ends, dropped one by one as the service acknowledges them, and sent again after the next
// sign-in of the same user. Each step carries its own idempotency key, so a step sent again
// after a lost answer is counted once.
#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/GameState.h"

namespace tivrel {

/// One increment of the day's "statistics" document.
struct StatisticStep {
  /// The day string of the document ("d-M-yyyy").
  std::string day;
  /// The dotted counter path ("solo.wins.regular").
  std::string column;
  std::int64_t delta = 0;
  /// The increment's idempotency key: "<game's day>/<game>/<step>", one per step of a game.
  std::string key;

  bool operator==(const StatisticStep&) const = default;

  /// The steps that count one result in the document of `day`, in order: with `twoMoreTries`
  /// the regular loss counted before is first moved out (−1), then the result's column gets
  /// +1. `gameDay` is the day of the game itself (a game open across the new day ends on the
  /// next one), so that each game's steps have keys of their own.
  static std::vector<StatisticStep> of(const std::string& day, const std::string& gameDay,
                                       const std::string& gameName, GameStatus gameStatus,
                                       bool twoMoreTries);

  /// Appends `steps` to the kept steps of `userId` (a step whose key is kept already is not
  /// added again).
  static void keep(const std::string& userId, const std::vector<StatisticStep>& steps);
  /// The kept steps of `userId`, oldest first; unreadable ones are logged and dropped.
  static std::vector<StatisticStep> find(const std::string& userId);
  /// Drops the kept step of `userId` with this key.
  static void forget(const std::string& userId, const std::string& key);
};

}  // namespace tivrel
