// The stored forms of the user and the games: the user document's fields and the games text
// (JSON), each read back with every value checked.
#include <chrono>
#include <limits>
#include <stdexcept>
#include <utility>

#include "Scripts/FirebaseHandler.h"
#include "Scripts/Functions.h"

namespace tivrel {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

[[noreturn]] void failGamesText(const std::string& where, std::string_view why) {
  throw std::invalid_argument("Not a games text: " + where + " " + std::string(why) + ".");
}

// Readers of one stored value; `where` names it in the failure message.
void read(const Json& value, std::string& out, const std::string& where) {
  if (!value.is_string()) failGamesText(where, "is not a string");
  out = value.get<std::string>();
}

void read(const Json& value, bool& out, const std::string& where) {
  if (!value.is_boolean()) failGamesText(where, "is not true or false");
  out = value.get<bool>();
}

// Whether `value` is an integer from `min` to `max`.
bool isIntegerIn(const Json& value, std::int64_t min, std::int64_t max) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    return max >= 0 && number <= static_cast<std::uint64_t>(max) &&
           (min <= 0 || number >= static_cast<std::uint64_t>(min));
  }
  if (!value.is_number_integer()) return false;
  const auto number = value.get<std::int64_t>();
  return number >= min && number <= max;
}

constexpr std::int64_t int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t int32Max = std::numeric_limits<std::int32_t>::max();

void read(const Json& value, std::int32_t& out, const std::string& where) {
  if (!isIntegerIn(value, int32Min, int32Max)) failGamesText(where, "is not a 32-bit integer");
  out = value.get<std::int32_t>();
}

void read(const Json& value, GameStatus& out, const std::string& where) {
  if (!isIntegerIn(value, static_cast<std::int64_t>(GameStatus::NOT_STARTED),
                   static_cast<std::int64_t>(GameStatus::BLOCKED))) {
    failGamesText(where, "is not a game status number");
  }
  out = static_cast<GameStatus>(value.get<std::int32_t>());
}

template <class T>
void readMember(const Json& object, const char* name, T& out, const std::string& where);

void read(const Json& value, KeyboardIndicator& out, const std::string& where) {
  if (!value.is_object()) failGamesText(where, "is not an object");
  readMember(value, "Key", out.Key, where);
  readMember(value, "Value", out.Value, where);
}

template <class T>
void read(const Json& value, std::vector<T>& out, const std::string& where) {
  if (!value.is_array()) failGamesText(where, "is not an array");
  out.assign(value.size(), T{});
  for (std::size_t i = 0; i < value.size(); ++i) {
    read(value[i], out[i], where + "[" + std::to_string(i) + "]");
  }
}

void read(const Json& value, GameStateJson& out, const std::string& where) {
  if (!value.is_object()) failGamesText(where, "is not an object");
  readMember(value, "gameName", out.gameName, where);
  readMember(value, "Tries", out.Tries, where);
  readMember(value, "Indicators", out.Indicators, where);
  readMember(value, "KeyboardIndicatorsList", out.KeyboardIndicatorsList, where);
  readMember(value, "CurrentCell", out.CurrentCell, where);
  readMember(value, "CurrentRow", out.CurrentRow, where);
  readMember(value, "KeyboardDisabled", out.KeyboardDisabled, where);
  readMember(value, "GameStatus", out.GameStatus, where);
  readMember(value, "twoMoreTries", out.twoMoreTries, where);
}

// A missing or null member leaves `out` as it was.
template <class T>
void readMember(const Json& object, const char* name, T& out, const std::string& where) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return;
  read(*it, out, where.empty() ? std::string(name) : where + "." + name);
}

OrderedJson toJson(const GameStateJson& state) {
  OrderedJson keyboard = OrderedJson::array();
  for (const auto& indicator : state.KeyboardIndicatorsList) {
    keyboard.push_back(OrderedJson{{"Key", indicator.Key}, {"Value", indicator.Value}});
  }
  OrderedJson json;
  json["gameName"] = state.gameName;
  json["Tries"] = state.Tries;
  json["Indicators"] = state.Indicators;
  json["KeyboardIndicatorsList"] = std::move(keyboard);
  json["CurrentCell"] = state.CurrentCell;
  json["CurrentRow"] = state.CurrentRow;
  json["KeyboardDisabled"] = state.KeyboardDisabled;
  json["GameStatus"] = static_cast<std::int32_t>(state.GameStatus);
  json["twoMoreTries"] = state.twoMoreTries;
  return json;
}

[[noreturn]] void failUserDocument(const char* key, std::string_view why) {
  throw std::invalid_argument("User document key \"" + std::string(key) + "\" " + std::string(why) +
                              ".");
}

const Json& documentValue(const Json& fields, const char* key) {
  const auto it = fields.find(key);
  if (it == fields.end()) failUserDocument(key, "is missing");
  return *it;
}

std::string documentString(const Json& fields, const char* key) {
  const Json& value = documentValue(fields, key);
  if (!value.is_string()) failUserDocument(key, "is not a string");
  return value.get<std::string>();
}

std::int32_t documentInteger(const Json& fields, const char* key, std::int64_t min,
                             std::int64_t max) {
  const Json& value = documentValue(fields, key);
  if (!isIntegerIn(value, min, max)) failUserDocument(key, "is not an integer in range");
  return value.get<std::int32_t>();
}

}  // namespace

void GameStateJson::PrepareForSerialization() {
  KeyboardIndicatorsList.clear();
  for (const auto& [key, value] : KeyboardIndicators) {
    KeyboardIndicatorsList.push_back(KeyboardIndicator{key, value});
  }
}

GamesJson::GamesJson() {
  solo.gameName = soloGameName;
  ad.gameName = adGameName;
  ad.GameStatus = GameStatus::BLOCKED;
}

std::string GamesJson::ToJson() const {
  OrderedJson json;
  json["Date"] = Date;
  json["solo"] = toJson(solo);
  json["ad"] = toJson(ad);
  return json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

GamesJson GamesJson::FromJson(std::string_view text) {
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) throw std::invalid_argument("Not a games text: not JSON.");
  if (!json.is_object()) throw std::invalid_argument("Not a games text: not a JSON object.");
  GamesJson games;
  readMember(json, "Date", games.Date, "");
  readMember(json, "solo", games.solo, "");
  readMember(json, "ad", games.ad, "");
  return games;
}

nlohmann::json FirebaseHandler::ToFirestoreDocument(const User& user) {
  return ToFirestoreDocument(user, utcNow());
}

nlohmann::json FirebaseHandler::ToFirestoreDocument(const User& user, UtcTime now) {
  Games fresh;
  fresh.Date = Functions::GetCurrentFormattedDate("dd/MM/yyyy", now);
  Json document;
  document["id"] = user.id;
  document["username"] = user.username ? Json(*user.username) : Json(nullptr);
  document["emailAddress"] = user.emailAddress;
  document["profileImage"] = user.profileImage;
  document["loginType"] = static_cast<std::int32_t>(user.loginType);
  document["games"] = ConvertToGamesJson(fresh).ToJson();
  document["winCount"] = user.winCount;
  document["comboCount"] = user.comboCount;
  document["deleted"] = false;
  document["lastOnline"] = db::timestamp(now);
  document["isOnline"] = true;
  return document;
}

User FirebaseHandler::FromFirestoreDocument(const nlohmann::json& fields) {
  return FromFirestoreDocument(fields, utcNow());
}

User FirebaseHandler::FromFirestoreDocument(const nlohmann::json& fields, UtcTime now) {
  if (!fields.is_object()) throw std::invalid_argument("User document is not a map.");
  const auto type = static_cast<loginType>(
      documentInteger(fields, "loginType", 0, static_cast<std::int64_t>(loginType::FACEBOOK)));
  const Json& username = documentValue(fields, "username");
  if (!username.is_null() && !username.is_string()) {
    failUserDocument("username", "is neither a string nor null");
  }
  User user(type, documentString(fields, "id"),
            username.is_null() ? std::nullopt : std::optional(username.get<std::string>()),
            documentString(fields, "emailAddress"), documentString(fields, "profileImage"), now);
  user.winCount = documentInteger(fields, "winCount", int32Min, int32Max);
  user.comboCount = documentInteger(fields, "comboCount", int32Min, int32Max);
  user.record = PlayRecord::read(fields);
  user.record.fitTo(user.winCount, user.comboCount);
  const Json& games = documentValue(fields, "games");
  if (!games.is_null() && !games.is_string()) {
    failUserDocument("games", "is neither a string nor null");
  }
  if (games.is_string() && !games.get_ref<const std::string&>().empty()) {
    user.games = ConvertJsonToGames(games.get_ref<const std::string&>());
  }
  return user;
}

GamesJson FirebaseHandler::ConvertToGamesJson(const Games& games) {
  GamesJson json;
  json.Date = games.Date;
  json.solo = ConvertToGameStateJson(games.solo);
  json.ad = ConvertToGameStateJson(games.ad);
  return json;
}

GameStateJson FirebaseHandler::ConvertToGameStateJson(const GameState& gameState) {
  GameStateJson json;
  json.gameName = gameState.gameName;
  json.Tries = gameState.Tries;
  json.Indicators = gameState.Indicators;
  json.KeyboardIndicators = gameState.KeyboardIndicators;
  json.CurrentCell = gameState.CurrentCell;
  json.CurrentRow = gameState.CurrentRow;
  json.KeyboardDisabled = gameState.KeyboardDisabled;
  json.GameStatus = gameState.GameStatus;
  json.twoMoreTries = gameState.twoMoreTries;
  json.PrepareForSerialization();
  return json;
}

Games FirebaseHandler::ConvertJsonToGames(std::string_view gamesJson) {
  return ConvertToGames(GamesJson::FromJson(gamesJson));
}

Games FirebaseHandler::ConvertToGames(const GamesJson& gamesJson) {
  Games games;
  games.Date = gamesJson.Date;
  games.solo = ConvertToGameState(gamesJson.solo);
  games.ad = ConvertToGameState(gamesJson.ad);
  return games;
}

GameState FirebaseHandler::ConvertToGameState(const GameStateJson& gameStateJson) {
  GameState state;
  state.gameName = gameStateJson.gameName;
  state.Tries = gameStateJson.Tries;
  state.Indicators = gameStateJson.Indicators;
  state.CurrentCell = gameStateJson.CurrentCell;
  state.CurrentRow = gameStateJson.CurrentRow;
  state.KeyboardDisabled = gameStateJson.KeyboardDisabled;
  state.twoMoreTries = gameStateJson.twoMoreTries;
  state.GameStatus = gameStateJson.GameStatus;
  for (const auto& indicator : gameStateJson.KeyboardIndicatorsList) {
    if (!state.KeyboardIndicators.emplace(indicator.Key, indicator.Value).second) {
      throw std::invalid_argument("Not a games text: key \"" + indicator.Key +
                                  "\" appears twice in " + gameStateJson.gameName +
                                  ".KeyboardIndicatorsList.");
    }
  }
  return state;
}

}  // namespace tivrel
