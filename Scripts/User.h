#pragma once
// The signed-in user as the running app holds it, and the record of the last sign-in kept in
// the preference store.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Scripts/GameState.h"
#include "Scripts/PlayRecord.h"
#include "Scripts/UserPicture.h"
#include "platform/engine.h"
#include "platform/time.h"

namespace tivrel {

/// How a user signs in; held as its number.
enum class loginType : std::int32_t {
  GOOGLE = 0,
  APPLE = 1,
  ANONYMOUS = 2,
  FACEBOOK = 3,
};

/// The name of a login type as the log writes it ("GOOGLE", "APPLE", "ANONYMOUS", "FACEBOOK");
/// its number for a value outside the enumeration.
std::string loginTypeName(tivrel::loginType type);

/// The username a provider's display name gives: the part before its first space (all of it
/// when it has none).
std::string firstWord(const std::string& displayName);

/// The signed-in user; one instance, shared by reference.
class User : public std::enable_shared_from_this<User> {
 public:
  /// Called once the picture has been fetched, or at once when there is none to fetch.
  using ImageLoadedDelegate = std::function<void()>;
  /// Called with the fetched picture.
  using PictureLoaded = std::function<void(UserPicture)>;
  /// Called with the reason a picture could not be fetched.
  using PictureFailed = std::function<void(const std::string&)>;

  /// How long fetching a picture may take before it counts as failed.
  static constexpr std::chrono::seconds kImageTimeLimit{10};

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
  /// The profile picture once fetched; never stored.
  std::optional<UserPicture> userImage;
  /// The day's pair of games.
  Games games;
  /// Games won.
  std::int32_t winCount = 0;
  /// The current run of daily wins.
  std::int32_t comboCount = 0;
  /// Games played, the best combo and the wins by row.
  PlayRecord record;

  /// Counts a game that has just ended, as it ended: a win adds one to the wins, the combo and
  /// the row it was won on; a game counts as played once, at its win or at its loss on the
  /// sixth row (not again at the end of two more tries).
  void countGameEnd(const GameState& game);

  /// Fetches `profileImage` with a routine run on `component`, keeps it in `userImage` and then
  /// calls `onImageLoaded`; a picture that cannot be fetched is logged and `onImageLoaded` is
  /// called without it. Without a picture address `onImageLoaded` is called at once. The user
  /// should be held by a shared pointer: a user dropped meanwhile is not touched.
  void InitiateImageLoading(Component& component, ImageLoadedDelegate onImageLoaded);
  /// Stepped routine: fetches the picture at `url` (a plain GET, at most kImageTimeLimit) and
  /// calls `onLoaded` with it; on failure writes an error line with the reason and calls
  /// `onFailed` (if given) instead. Errors raised by the callbacks are ignored.
  static Routine LoadImage(std::string url, PictureLoaded onLoaded,
                           PictureFailed onFailed = nullptr);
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
