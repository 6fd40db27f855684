/*
 * Holds what happens to a signed-in user's data: counting a finished game, fetching the picture,
 * and writing and reading the saved login. The picture takes the longest path:
 * InitiateImageLoading starts the LoadImage routine, which calls back once with a picture or a
 * reason, and both ends meet in one function that updates the user and tells the caller.
 */
#include "Scripts/User.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "Scripts/Functions.h"
#include "platform/http.h"
#include "platform/log.h"

namespace tivrel {

std::string loginTypeName(tivrel::loginType type) {
  switch (type) {
    case tivrel::loginType::GOOGLE:
      return "GOOGLE";
    case tivrel::loginType::APPLE:
      return "APPLE";
    case tivrel::loginType::ANONYMOUS:
      return "ANONYMOUS";
    case tivrel::loginType::FACEBOOK:
      return "FACEBOOK";
  }
  // Reached only by a number cast to the type that has no enumerator, so 7 gives "7".
  return std::to_string(static_cast<std::int32_t>(type));
}

std::string firstWord(const std::string& displayName) {
  return displayName.substr(0, displayName.find(' '));
}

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

void User::countGameEnd(const GameState& game) {
  if (game.GameStatus == GameStatus::WIN) {
    ++winCount;
    ++comboCount;
    // A win whose row winRow cannot tell still counts as a win, but for no row.
    if (const auto row = PlayRecord::winRow(game)) ++record.winsByRow[*row];
    // Comes after ++comboCount so that the best includes this win: a combo and best of 4 both
    // become 5.
    record.bestComboCount = std::max(record.bestComboCount, comboCount);
  } else if (game.GameStatus != GameStatus::LOSE) {
    return;
  }
  // A game with two more tries was counted at its first loss. A second loss therefore changes
  // nothing here, and a win after them adds to the wins but not to the games played.
  if (!game.twoMoreTries) ++record.playedCount;
}

std::string SavedLogin::ToJson() const {
  nlohmann::ordered_json json;
  json["userId"] = userId;
  json["loginType"] = loginType;
  // The replace handler swaps invalid UTF-8 for a replacement character where dump would otherwise
  // throw.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

// Runs a caller's callback; what it raises is written to the log and goes no further.
template <class F>
void runIgnoringErrors(F&& callback) {
  try {
    callback();
  } catch (const std::exception& e) {
    log::warning(std::string("[User] a picture callback raised: ") + e.what());
  } catch (...) {
    log::warning("[User] a picture callback raised an unknown error");
  }
}

}  // namespace

void User::InitiateImageLoading(Component& component, ImageLoadedDelegate onImageLoaded) {
  if (profileImage.empty()) {
    if (onImageLoaded) onImageLoaded();
    return;
  }
  // A user held by a shared pointer is only touched while it is still held; one that is not
  // is the caller's to keep alive.
  std::weak_ptr<User> held = weak_from_this();
  // Needed because lock() gives null both for a user that was never shared and for one that has
  // gone; the first is still updated, the second is left alone.
  const bool shared = !held.expired();
  User* self = this;
  auto finish = [held, shared, self, onImageLoaded](std::optional<UserPicture> picture) {
    std::shared_ptr<User> kept;
    // Holding `kept` keeps the user alive through the callback. When the user has gone,
    // onImageLoaded is not called either.
    if (shared && !(kept = held.lock())) return;
    User& user = kept ? *kept : *self;
    // A failed fetch leaves an earlier userImage in place.
    if (picture) user.userImage = std::move(picture);
    if (onImageLoaded) onImageLoaded();
  };
  component.startRoutine(LoadImage(
      profileImage, [finish](UserPicture picture) { finish(std::move(picture)); },
      [finish](const std::string&) { finish(std::nullopt); }));
}

// The arguments are taken by value because the routine goes on after co_await, when a caller's
// temporaries would be gone.
Routine User::LoadImage(std::string url, PictureLoaded onLoaded, PictureFailed onFailed) {
  http::Request request;
  request.url = std::move(url);
  request.timeouts.connect = kImageTimeLimit;
  request.timeouts.total = kImageTimeLimit;
  const auto answerTask = http::send(std::move(request));
  const Result<http::Response> answer = co_await answerTask;
  std::string failure;
  std::optional<UserPicture> picture;
  if (!answer) {
    failure = answer.error().message;
  } else if (!answer.value().ok()) {
    failure = answer.value().statusText();
  } else {
    picture = UserPicture::FromBytes(answer.value().body);
    if (!picture) failure = "the answer is not a PNG or JPEG image";
  }
  if (picture) {
    if (onLoaded) runIgnoringErrors([&] { onLoaded(std::move(*picture)); });
    co_return;
  }
  log::error("Loading the profile picture failed: " + failure);
  if (onFailed) runIgnoringErrors([&] { onFailed(failure); });
}

SavedLogin SavedLogin::FromJson(std::string_view text) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    throw std::invalid_argument("Saved login is not a JSON object.");
  }
  SavedLogin saved;
  // A missing or null field keeps its default, so {} gives an empty userId and login type 0,
  // GOOGLE.
  if (const auto it = json.find("userId"); it != json.end() && !it->is_null()) {
    if (!it->is_string()) throw std::invalid_argument("Saved login's userId is not a string.");
    saved.userId = it->get<std::string>();
  }
  if (const auto it = json.find("loginType"); it != json.end() && !it->is_null()) {
    // Accepts 0 to 3; the upper bound is the last enumerator, so a login type added after FACEBOOK
    // must move it.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 ||
        it->get<std::int64_t>() > static_cast<std::int64_t>(tivrel::loginType::FACEBOOK)) {
      throw std::invalid_argument("Saved login's loginType is not a login type number.");
    }
    saved.loginType = it->get<std::int32_t>();
  }
  return saved;
}

}  // namespace tivrel
