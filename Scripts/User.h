#pragma once
// The signed-in user as the running app holds it, and the record of the last sign-in kept in
// the preference store.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Scripts/GameState.h"
#include "platform/time.h"

namespace tivrel {

/// How a user signs in; held as its number.
enum class loginType : std::int32_t {
  GOOGLE = 0,
  APPLE = 1,
  ANONYMOUS = 2,
  FACEBOOK = 3,
};

/// The signed-in user; one instance, shared by reference.
class User {
 public:
  /// A user with fresh games dated today and both counters at 0.
  User(tivrel::loginType loginType, std::string id, std::optional<std::string> username,
       std::string emailAddress, std::string profileImage);
  /// The same, with the games dated by the UTC time `now`.
  User(tivrel::loginType loginType, std::string id, std::optional<std::string> username,
       std::string emailAddress, std::string profileImage, UtcTime now);

  /// The authentication service's user id; also the id of the user document.
  std::string id;
  /// The name the player chose, if any.
  std::optional<std::string> username;
  /// The sign-in provider's e-mail address; "" for anonymous users.
  std::string emailAddress;
  /// Download address of the profile picture; "" when there is none.
  std::string profileImage;
  /// How the user signs in.
  tivrel::loginType loginType;
  /// The day's pair of games.
  Games games;
  /// Games won.
  std::int32_t winCount = 0;
  /// The current run of daily wins.
  std::int32_t comboCount = 0;
};

/// The last sign-in, kept in the preference store as compact JSON.
struct SavedLogin {
  /// The signed-in user's id.
  std::string userId;
  /// The number of the `loginType` used.
  std::int32_t loginType = 0;

  /// The compact JSON text: {"userId":…,"loginType":…}.
  std::string ToJson() const;
  /// The record of a JSON text; throws std::invalid_argument when the text is not one.
  static SavedLogin FromJson(std::string_view text);

  /// Field-by-field equality.
  bool operator==(const SavedLogin&) const = default;
};

}  // namespace tivrel
