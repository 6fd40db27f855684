#include "Scripts/User.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "Scripts/Functions.h"

namespace tivrel {

User::User(tivrel::loginType loginType, std::string id, std::optional<std::string> username,
           std::string emailAddress, std::string profileImage)
    : User(loginType, std::move(id), std::move(username), std::move(emailAddress),
           std::move(profileImage), utcNow()) {}

User::User(tivrel::loginType loginType, std::string id, std::optional<std::string> username,
           std::string emailAddress, std::string profileImage, UtcTime now)
    : id(std::move(id)),
      username(std::move(username)),
      emailAddress(std::move(emailAddress)),
      profileImage(std::move(profileImage)),
      loginType(loginType) {
  games.Date = Functions::GetCurrentFormattedDate("dd/MM/yyyy", now);
}

std::string SavedLogin::ToJson() const {
  nlohmann::ordered_json json;
  json["userId"] = userId;
  json["loginType"] = loginType;
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

SavedLogin SavedLogin::FromJson(std::string_view text) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    throw std::invalid_argument("Saved login is not a JSON object.");
  }
  SavedLogin saved;
  if (const auto it = json.find("userId"); it != json.end() && !it->is_null()) {
    if (!it->is_string()) throw std::invalid_argument("Saved login's userId is not a string.");
    saved.userId = it->get<std::string>();
  }
  if (const auto it = json.find("loginType"); it != json.end() && !it->is_null()) {
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 ||
        it->get<std::int64_t>() > static_cast<std::int64_t>(tivrel::loginType::FACEBOOK)) {
      throw std::invalid_argument("Saved login's loginType is not a login type number.");
    }
    saved.loginType = it->get<std::int32_t>();
  }
  return saved;
}

}  // namespace tivrel
