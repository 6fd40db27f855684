#pragma once
// The backend component's stored forms: the games text kept in the user document and the
// user document's fields, with the conversions between them and the in-memory records.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/GameState.h"
#include "Scripts/User.h"
#include "platform/time.h"

namespace tivrel {

/// One entry of a game's keyboard results in list form.
struct KeyboardIndicator {
  /// A key letter.
  std::string Key;
  /// The best result of that letter, 0 to 2.
  std::int32_t Value = 0;

  /// Field-by-field equality.
  bool operator==(const KeyboardIndicator&) const = default;
};

/// The stored form of one `GameState`.
class GameStateJson {
 public:
  /// "solo" or "ad".
  std::string gameName;
  /// As `GameState::Tries`.
  std::vector<std::string> Tries;
  /// As `GameState::Indicators`.
  std::vector<std::int32_t> Indicators;
  /// The keyboard results as stored: filled from `KeyboardIndicators`, read back into the map.
  std::vector<KeyboardIndicator> KeyboardIndicatorsList;
  /// The keyboard results as a map; not part of the stored text.
  std::map<std::string, std::int32_t> KeyboardIndicators;
  /// As `GameState::CurrentCell`.
  std::int32_t CurrentCell = 0;
  /// As `GameState::CurrentRow`.
  std::int32_t CurrentRow = 0;
  /// As `GameState::KeyboardDisabled`.
  bool KeyboardDisabled = false;
  /// As `GameState::GameStatus`; stored as its number.
  tivrel::GameStatus GameStatus = tivrel::GameStatus::NOT_STARTED;
  /// As `GameState::twoMoreTries`.
  bool twoMoreTries = false;

  /// Replaces `KeyboardIndicatorsList` with the entries of `KeyboardIndicators`, in map order.
  void PrepareForSerialization();
};

/// The stored form of `Games`.
class GamesJson {
 public:
  /// A fresh record: "solo" not started, "ad" blocked, `Date` empty.
  GamesJson();

  /// The day the pair belongs to, "dd/MM/yyyy".
  std::string Date;
  /// The day's first game.
  GameStateJson solo;
  /// The day's second game.
  GameStateJson ad;

  /// The games text: compact JSON, members in field order, letters written as raw UTF-8.
  std::string ToJson() const;
  /// The record of a games text. Escaped and raw non-ASCII letters read alike; missing or null
  /// members keep the values of a fresh record. Throws std::invalid_argument when the text is
  /// not JSON, not an object, or holds a member of the wrong type or range.
  static GamesJson FromJson(std::string_view text);
};

class FirebaseHandler {
 public:
  /// A whole user document for `user` with fresh games dated today (the user's own games are
  /// not stored here), "deleted" false, "isOnline" true and "lastOnline" now.
  static nlohmann::json ToFirestoreDocument(const User& user);
  /// The same at the UTC time `now`.
  static nlohmann::json ToFirestoreDocument(const User& user, UtcTime now);
  /// The user held by a stored user document; a stored "games" of "" or null keeps fresh games
  /// dated today. Throws std::invalid_argument when a key is missing or of the wrong type, or
  /// the games text cannot be converted.
  static User FromFirestoreDocument(const nlohmann::json& fields);
  /// The same, fresh games dated by the UTC time `now`.
  static User FromFirestoreDocument(const nlohmann::json& fields, UtcTime now);

  /// The stored form of `games`.
  static GamesJson ConvertToGamesJson(const Games& games);
  /// The games of a games text. Throws std::invalid_argument when the text is not a games text
  /// or a game's keyboard list holds the same key twice.
  static Games ConvertJsonToGames(std::string_view gamesJson);

 private:
  static GameStateJson ConvertToGameStateJson(const GameState& gameState);
  static Games ConvertToGames(const GamesJson& gamesJson);
  static GameState ConvertToGameState(const GameStateJson& gameStateJson);
};

}  // namespace tivrel
