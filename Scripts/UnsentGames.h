#pragma once
// The latest games and counters of each user that are not known to be stored yet, kept in the
// preference store so that a kill or a crash does not lose them: written before every save is
// sent, removed once it has landed, and sent again at the next sign-in of the same user.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Scripts/GameState.h"
#include "Scripts/PlayRecord.h"

namespace tivrel {

class User;

/// One user's unsent save: the fields of the user document a save writes.
struct UnsentGames {
  /// The games text.
  std::string games;
  std::int32_t winCount = 0;
  std::int32_t comboCount = 0;
  /// Games played, best combo and wins by row; none in a save kept by a program that did not
  /// keep them.
  std::optional<PlayRecord> record;

  /// The save of `user` now.
  static UnsentGames of(const User& user);
  /// The fields of the update that stores it: "games", "winCount", "comboCount" and, when
  /// there is a record, its keys.
  nlohmann::json fields() const;
  /// Field-by-field equality.
  bool operator==(const UnsentGames&) const = default;

  /// Keeps `save` as the unsent save of `userId`, replacing an older one.
  static void keep(const std::string& userId, const UnsentGames& save);
  /// The unsent save of `userId`; none when there is none, or it cannot be read (logged and
  /// dropped).
  static std::optional<UnsentGames> find(const std::string& userId);
  /// Drops the unsent save of `userId`.
  static void forget(const std::string& userId);
  /// Drops the unsent save of `userId` when it is still `landed` (a newer one stays).
  static void forgetLanded(const std::string& userId, const UnsentGames& landed);

  /// True when games `kept` are further on than games `stored`, so that sending them loses
  /// nothing: a later day, or the same day with more rows judged, a further status, two more
  /// tries granted, or (all these equal) more letters typed. An unreadable day is behind any
  /// readable one.
  static bool isAhead(const Games& kept, const Games& stored);
};

}  // namespace tivrel
