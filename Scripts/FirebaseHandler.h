#pragma once
// The backend component: the one live component through which the game reaches the hosted
// document database, authentication service and file store, push messages and the Google
// sign-in client. It holds the signed-in user, signs in and provisions users, writes their
// games, profile, presence and statistics, and reads the lowest usable app version. Also the
// stored forms: the games text kept in the user document and the user document's fields, with
// the conversions between them and the in-memory records.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Scripts/GameState.h"
#include "Scripts/SignInGuard.h"
#include "Scripts/UnsentGames.h"
#include "Scripts/User.h"
#include "platform/auth.h"
#include "platform/database.h"
#include "platform/engine.h"
#include "platform/filestore.h"
#include "platform/google_signin.h"
#include "platform/notifications.h"
#include "platform/push.h"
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

/// What the backend reaches the hosted services through. The app fills it in before the first
/// scene loads; the services it points at are the app's and must outlive the run.
struct BackendConfig {
  /// The document database.
  db::Database* database = nullptr;
  /// The authentication service.
  Auth* auth = nullptr;
  /// The file store for profile pictures.
  FileStore* storage = nullptr;
  /// The push-message service.
  Push* push = nullptr;
  /// Local notifications, where push messages are shown.
  Notifications* notifications = nullptr;
  /// The Google sign-in client.
  GoogleSignIn* googleSignIn = nullptr;
  /// Where and as which application Google sign-in happens; no client id: not configured.
  GoogleSignInConfig google;
  /// The data folder this device keeps the sign-in and its files in; must be writable.
  std::string dataFolder;
  /// With the embedded service: whether it is listening (asked once, on a worker thread).
  /// Empty for a remote service, whose being down shows up as failed sign-ins and writes.
  std::function<bool()> embeddedServiceListening;
};

/// Why the backend could not start, named in its log line.
enum class BackendPrerequisite {
  /// Everything this device needs is there.
  Available,
  /// A service client or the data folder was not given.
  MissingConfiguration,
  /// The data folder cannot be created or written.
  DataFolderNotWritable,
  /// The embedded service is not listening.
  EmbeddedServiceNotListening,
};

class FirebaseHandler : public Component {
 public:
  /// The engine's single live component; null before one is created or after it is destroyed.
  static FirebaseHandler* of(Engine& engine) { return engine.services().find<FirebaseHandler>(); }
  /// Sets what components created on this engine from now on start with (call before the
  /// first scene loads); kept in the engine's services.
  static void configure(Engine& engine, BackendConfig config);

  /// The document database; set by start-up, null before. Scenes read their collections here.
  db::Database* database = nullptr;

  /// True once start-up has completed.
  bool IsFirebaseInitialized() const { return initialized_; }
  /// The failed prerequisite once the start-up check has failed; none while starting or when
  /// started. The sign-in scene tells the player about it.
  std::optional<BackendPrerequisite> startupFailure() const { return startupFailure_; }
  /// The signed-in user, or null.
  std::shared_ptr<User> getUser() const { return user_; }
  /// True while a provider sign-in or the provisioning of a user is under way.
  bool signInRunning() const { return signInGuard_.underWay(); }
  /// The name of a start-up prerequisite as the log writes it ("DataFolderNotWritable").
  static std::string_view PrerequisiteName(BackendPrerequisite prerequisite);

  /// Keeps the first live component and starts it; a later copy destroys its object.
  void awake() override;
  /// Ends the push subscription and gives up being the live component.
  void onDestroy() override;

  /// The lowest usable app version from "settings"/"currentVersion": [x, y, z], or [0, 0, 0]
  /// (with a warning) when the document is missing.
  Task<std::array<std::int32_t, 3>> GetCurrentVersion();

  /// Google sign-in, then the authentication service with its ID token: the user handle, or
  /// none when either refuses (the Google client's failures are logged).
  Task<std::optional<AuthUser>> SignInWithGoogleAsync();
  /// Gives up a Google sign-in that waits for the player in the browser; it then completes
  /// with none (its failure logged with `reason`). True when one was waiting.
  bool CancelGoogleSignIn(std::string_view reason);
  /// Anonymous sign-in: the user handle, or none (logged) when it fails.
  Task<std::optional<AuthUser>> SignInAnonymouslyAsync();
  /// Apple sign-in is not offered here: logs a warning and answers (none, none) at once.
  Task<std::pair<std::optional<std::string>, std::optional<AuthUser>>> SignInAppleAsync();
  /// Loads the user document of `firebaseUser`, or creates it when it is missing (only if
  /// still absent) or marked deleted; the result is the user now held here. A stored document
  /// keeps its progress: an anonymous sign-in that brings a username only renames it.
  Task<std::shared_ptr<User>> HandleFirestoreUser(AuthUser firebaseUser,
                                                  tivrel::loginType loginType,
                                                  std::optional<std::string> username);
  /// The user whose session the authentication client holds (kept from an earlier run, or
  /// signed in since), or none.
  std::optional<AuthUser> SessionUser() const;
  /// True while the Google sign-in client holds the account of its last sign-in (a sign-in
  /// the player gave up, or that the client failed, leaves none).
  bool GoogleAccountHeld() const;
  /// Why the last Google or Apple sign-in got no user from its provider (the Google client's
  /// error, the service's refusal of the Google account, or Apple's absence here); empty when
  /// the provider gave a user.
  const std::string& ProviderFailure() const { return providerFailure_; }
  /// The reason Apple's sign-in gives here.
  static constexpr const char* kAppleNotAvailable = "Apple sign-in is not available here";
  /// The reason a Google account the service refused gives.
  static constexpr const char* kGoogleAccountRefused = "the service refused the Google account";
  /// Whole words of the word list, drawn with the shared generator, until the text has at least
  /// minLength characters and at most maxLength. Throws std::invalid_argument when
  /// minLength > 0 and minLength > maxLength - 2, where it might never end.
  std::string GenerateRandomString(std::int32_t minLength, std::int32_t maxLength);

  /// Writes "games", "winCount", "comboCount" and the play record's keys (games played, best
  /// combo, wins by row) of the user's existing document; returns at
  /// once. The save is kept on the device until it has landed; a failure is logged and tried
  /// again (1 s, doubling up to 60 s) with the newest save by then, while its user is signed
  /// in. Saves land in the order they were made. A user deleted during this run is not written.
  void SaveGamesToUser(const User& user);
  /// After a sign-in: when the device keeps an unsent save of this user that is further on
  /// than the user's stored games, puts it into `user` and sends it (true); otherwise drops it.
  /// Also starts sending the statistic steps the device keeps for this user.
  bool ResumeUnsentGames(User& user);
  /// Sets "username" of the user's document.
  Task<void> saveUsername(const User& user, std::string username);
  /// The "username" of a user document; none when there is no document or no text there.
  Task<std::optional<std::string>> getUsernameById(std::string userId);
  /// Marks the signed-in user online now ("lastOnline", "isOnline" true in one update).
  Task<void> updateLastOnline();
  /// Marks the signed-in user offline.
  Task<void> setOffline();
  /// Marks the user offline, signs out of the authentication service and drops the user;
  /// a failure is logged and ends it at that step.
  void logOut();
  /// Drops the user at once and replaces its document with a blank one marked deleted and
  /// offline, then signs out; nothing of the deleted account is written again.
  void logOutAndDelete();
  /// Stores the PNG bytes at "Profiles/" + id, sets the document's "profileImage" to the
  /// download URL and calls `callback` with it; completes with the URL, or none when the upload
  /// failed (logged).
  Task<std::optional<std::string>> uploadAvatar(std::string id,
                                                std::vector<std::uint8_t> imageBytes,
                                                std::function<void(const std::string&)> callback);
  /// Counts one game result in today's "statistics" document of the signed-in user's session,
  /// creating it when absent; returns at once. The result's steps are kept on the device and
  /// sent in order, each once (its idempotency key makes a retry safe); a failure is logged
  /// and tried again (1 s, doubling up to 60 s) while the user is signed in, and what is left
  /// is sent after the next sign-in of the same user. `gameDay` is the day of the game that
  /// ended (its games' date; "": today), which tells its steps from those of another day's game.
  void addStatistic(std::string gameName, GameStatus gameStatus, bool twoMoreTries,
                    std::string gameDay = "");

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
  friend struct FirebaseHandlerTestAccess;

  void InitializeFirebase();
  /// Takes the prerequisite check's answer on the main thread: the handles, or the failure.
  void FinishInitialization(BackendPrerequisite prerequisite);
  /// What is missing of this device's own needs, checked on a worker thread.
  static BackendPrerequisite CheckPrerequisites(const BackendConfig& config);
  void InitializeFirebaseMessaging();
  void OnMessageReceived(const PushMessage& message);
  void ShowLocalNotification(const std::string& title, const std::string& body);
  /// Sends the waiting saves one at a time until none waits; tries a failed one again.
  Routine SendGamesSaves();
  Task<void> runLogOut();
  Task<void> runLogOutAndDelete(std::shared_ptr<User> blank);
  /// Sends the kept statistic steps of the session's user, oldest first, until none is left
  /// or nobody is signed in; tries a failed one again.
  Routine SendStatistics();
  /// Starts SendStatistics unless it runs.
  void sendKeptStatistics();
  /// Whether another sign-in may start now; logs the one it turns away.
  bool admitSignIn(std::string_view which);

  /// A nonce of `length` characters of the nonce alphabet from the cryptographic source;
  /// throws std::invalid_argument when length is not positive.
  static std::string GenerateRandomStringApple(std::int32_t length);
  /// The SHA-256 digest of the nonce's UTF-8 bytes as 64 lowercase hexadecimal digits.
  static std::string GenerateSHA256NonceFromRawNonce(std::string_view rawNonce);

  static GameStateJson ConvertToGameStateJson(const GameState& gameState);
  static Games ConvertToGames(const GamesJson& gamesJson);
  static GameState ConvertToGameState(const GameStateJson& gameStateJson);

  BackendConfig config_;
  Auth* auth = nullptr;
  FileStore* storage = nullptr;
  bool initialized_ = false;
  std::optional<BackendPrerequisite> startupFailure_;
  std::shared_ptr<User> user_;
  std::optional<int> pushSubscription_;
  SignInGuard signInGuard_;
  std::string providerFailure_;
  /// The pauses before a failed save or statistic is sent again: the first, doubling up to
  /// the longest, in seconds.
  static constexpr double kFirstRetryPause = 1;
  static constexpr double kLongestRetryPause = 60;
  /// A save of the games to send: whose, and what.
  struct GamesSave {
    std::string userId;
    UnsentGames save;
  };
  /// The newest save not sent yet; a newer one replaces it.
  std::optional<GamesSave> nextSave_;
  /// The games the service is known to hold (read at sign-in, or the last save that landed):
  /// saving them again while nothing else is on its way writes nothing.
  std::optional<GamesSave> landed_;
  /// True while `SendGamesSaves` runs.
  bool sendingGames_ = false;
  /// True while `SendStatistics` runs.
  bool sendingStatistics_ = false;
  /// Ids of accounts deleted during this run, until they sign in again.
  std::set<std::string> deletedUserIds_;
};

}  // namespace tivrel
