// The backend's side of signing in: one operation per sign-in provider yielding the
// authentication service's user handle, the provisioning of the user document, and the
// random texts of the sign-in.
#include <array>
#include <stdexcept>
#include <string_view>

#include "Scripts/FirebaseHandler.h"
#include "platform/crypto.h"
#include "platform/log.h"

namespace tivrel {
namespace {

// Takes a player from a provider's sign-in to a user record held in `user_`. A provider call
// yields an `AuthUser`, and `HandleFirestoreUser` then loads or creates the document under its
// uid. Both stages share `signInGuard_`, so the provider call must have finished before the
// provisioning starts. `providerFailure_` keeps the reason for a failed Google or Apple attempt.
// The text generators at the end touch none of this state.
constexpr std::array<std::string_view, 39> randomWords = {
    "sky",    "blue",     "red",    "green", "star",  "light",   "dark",      "moon",
    "sun",    "fire",     "ice",    "leaf",  "wind",  "storm",   "cloud",     "rock",
    "water",  "earth",    "metal",  "wood",  "river", "ocean",   "flame",     "shadow",
    "forest", "mountain", "valley", "glow",  "spark", "thunder", "lightning", "snow",
    "rain",   "ember",    "sage",   "wave",  "peak",  "frost",   "mystic"};

// One random byte picks a character, so the alphabet must not be empty and may not exceed 256
// characters. It has 64: 10 digits, 25 capitals (there is no W), 26 small letters and 3 marks.
constexpr std::string_view nonceAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";

}  // namespace

bool FirebaseHandler::admitSignIn(std::string_view which) {
  // This only tests the guard and does not take it. The caller must create its `SignInGuard::Hold`
  // before its first wait, or a second sign-in could pass the test too.
  if (!signInGuard_.underWay()) return true;
  log::warning("[FirebaseSignIn] A sign-in is already under way; " + std::string(which) +
               " is ignored");
  return false;
}

Task<std::optional<AuthUser>> FirebaseHandler::SignInWithGoogleAsync() {
  if (!auth || !config_.googleSignIn) co_return Error{"The backend has not started."};
  if (!admitSignIn("the Google sign-in")) co_return std::optional<AuthUser>();
  SignInGuard::Hold hold(signInGuard_);
  // Cleared only after admission, so a call that is turned away does not wipe the reason of an
  // earlier attempt.
  providerFailure_.clear();
  GoogleSignIn& google = *config_.googleSignIn;
  Auth& service = *auth;
  const auto accountTask = google.signIn();
  const Result<GoogleAccount> account = co_await accountTask;
  if (!account) {
    // Signing out of the client makes `GoogleAccountHeld` answer false after a failed attempt.
    google.signOut();
    log::error("Google Sign-In failed: " + account.error().message);
    providerFailure_ = account.error().message;
    co_return std::optional<AuthUser>();
  }
  const auto userTask = service.signInWithGoogleIdToken(account.value().idToken);
  const Result<AuthUser> user = co_await userTask;
  // The service has no refusal that is passed on: every one of its errors means no user.
  if (!user) {
    // The Google client is not signed out here, so `GoogleAccountHeld` can still be true after the
    // service's refusal. The refusal is not logged; `ProviderFailure` is where it shows.
    providerFailure_ = kGoogleAccountRefused;
    co_return std::optional<AuthUser>();
  }
  co_return std::optional<AuthUser>(user.value());
}

bool FirebaseHandler::CancelGoogleSignIn(std::string_view reason) {
  // The guard is not released by this call itself: it stays held until the waiting
  // `SignInWithGoogleAsync` has resumed with its error and finished.
  return config_.googleSignIn && config_.googleSignIn->cancel(reason);
}

Task<std::optional<AuthUser>> FirebaseHandler::SignInAnonymouslyAsync() {
  if (!auth) co_return Error{"The backend has not started."};
  // Being turned away looks to the caller like a failed sign-in: none, without an error.
  // `providerFailure_` is not touched by the anonymous sign-in.
  if (!admitSignIn("the anonymous sign-in")) co_return std::optional<AuthUser>();
  SignInGuard::Hold hold(signInGuard_);
  const auto userTask = auth->signInAnonymously();
  const Result<AuthUser> user = co_await userTask;
  if (!user) {
    log::error("Anonymous Firebase sign-in failed: " + user.error().message);
    log::error(user.error().message);
    co_return std::optional<AuthUser>();
  }
  co_return std::optional<AuthUser>(user.value());
}

Task<std::pair<std::optional<std::string>, std::optional<AuthUser>>>
FirebaseHandler::SignInAppleAsync() {
  log::warning("[FirebaseHandler] SignInAppleAsync - Not on iOS, returning default");
  // The guard is not consulted, so this reason is set even while another sign-in is under way.
  providerFailure_ = kAppleNotAvailable;
  return Task<std::pair<std::optional<std::string>, std::optional<AuthUser>>>::fromResult(
      std::pair<std::optional<std::string>, std::optional<AuthUser>>());
}

std::optional<AuthUser> FirebaseHandler::SessionUser() const {
  if (!auth) return std::nullopt;
  return auth->currentUser();
}

bool FirebaseHandler::GoogleAccountHeld() const {
  return config_.googleSignIn && config_.googleSignIn->currentAccount().has_value();
}

// The user document is created only where none is stored: a stored one (a guest signing up
// again on the same account among them) keeps its counters and games, and only the name
// chosen at the sign-up is written to it. A failed read is a failed sign-in, never "none".
Task<std::shared_ptr<User>> FirebaseHandler::HandleFirestoreUser(
    AuthUser firebaseUser, tivrel::loginType loginType, std::optional<std::string> username) {
  if (!database) co_return Error{"The backend has not started."};
  if (!admitSignIn("the provisioning of user " + firebaseUser.uid)) {
    // Unlike the provider sign-ins, which answer none, provisioning reports being turned away as
    // an error.
    co_return Error{"Another sign-in is under way."};
  }
  const Ref<FirebaseHandler> self(this);
  SignInGuard::Hold hold(signInGuard_);
  db::Database& documents = *database;
  const std::string id = firebaseUser.uid;
  const bool anonymous = loginType == tivrel::loginType::ANONYMOUS;
  // A second round reads the document that another sign-in created between this one's read
  // and its create.
  for (int round = 0; round < 2; ++round) {
    const auto readTask = documents.get("users", id);
    const Result<db::Document> read = co_await readTask;
    if (!self) co_return Error{"The backend was destroyed."};
    if (!read) co_return read.error();
    const db::Document& document = read.value();
    const auto deleted = document.fields.find("deleted");
    // A "deleted" that is missing or not a boolean counts as not deleted; testing the type first
    // keeps `get` from throwing.
    const bool wasDeleted =
        deleted != document.fields.end() && deleted->is_boolean() && deleted->get<bool>();
    if (document.exists && !wasDeleted) {
      const auto games = document.fields.find("games");
      // This text is only for the log line. The type is tested because "games" may be null, which
      // `get` would reject by throwing; it is logged as its JSON text instead.
      const std::string gamesText = games == document.fields.end() ? ""
                                    : games->is_string()           ? games->get<std::string>()
                                                                   : games->dump();
      log::info("[FirebaseSignIn] User " + id + " already exists in Firestore with games " +
                gamesText);
      // `FromFirestoreDocument` throws when a key is missing or has the wrong type, so `user_` and
      // `landed_` are set only from a complete document.
      auto stored = std::make_shared<User>(FromFirestoreDocument(document.fields));
      // Only an anonymous sign-in renames. For other login types a username passed in is ignored
      // once a document exists.
      if (anonymous && username && stored->username != username) {
        const auto renamedTask = documents.update("users", id, {{"username", *username}});
        const Result<void> renamed = co_await renamedTask;
        if (!self) co_return Error{"The backend was destroyed."};
        if (!renamed) co_return renamed.error();
        log::info("[FirebaseSignIn] User " + id + " keeps its progress under the username " +
                  *username);
        // Changed in memory only after the write has succeeded, so the record and the document
        // agree.
        stored->username = username;
      }
      // Records what the service already holds, so `SaveGamesToUser` can skip a save that would
      // change nothing.
      landed_ = GamesSave{id, UnsentGames::of(*stored)};
      user_ = std::move(stored);
      deletedUserIds_.erase(id);
      co_return user_;
    }
    const std::string photo = firebaseUser.photoUrl.value_or("");
    log::info("[FirebaseSignIn] User " + id +
              " does not exist in Firestore, creating a new one with loginType " +
              loginTypeName(loginType) + ", username " + username.value_or("") + ", and photo " +
              photo);
    std::optional<std::string> name = username;
    // A given username wins over the display name. An anonymous user may stay without a name,
    // while the other login types need one of the two.
    if (!anonymous && !name) {
      if (firebaseUser.displayName.empty()) {
        co_return Error{"User " + id + " has neither a display name nor a username."};
      }
      name = firstWord(firebaseUser.displayName);
    }
    // The new user is visible through `getUser` before its document is written. If the create
    // below finds a document, the second round puts the stored user in its place.
    user_ = std::make_shared<User>(loginType, id, name, anonymous ? "" : firebaseUser.email,
                                   anonymous ? "" : photo);
    deletedUserIds_.erase(id);
    const std::shared_ptr<User> created = user_;
    // A deleted account's document is blank, so it is replaced whole; otherwise the document
    // is written only if it is still absent.
    if (wasDeleted) {
      // The new document has "deleted" false, so the next sign-in loads it like any other stored
      // user.
      const auto writtenTask = documents.set("users", id, ToFirestoreDocument(*created));
      const Result<void> written = co_await writtenTask;
      if (!written) co_return written.error();
      co_return created;
    }
    const auto createdTask = documents.createIfAbsent("users", id, ToFirestoreDocument(*created));
    const Result<bool> wasCreated = co_await createdTask;
    if (!wasCreated) co_return wasCreated.error();
    if (wasCreated.value()) co_return created;
    // Needed before the next round, which logs in and stores the user through members. The returns
    // above use only locals and need no such test.
    if (!self) co_return Error{"The backend was destroyed."};
    log::warning("[FirebaseSignIn] User " + id +
                 " was created meanwhile by another sign-in; loading it");
  }
  // Reached when both rounds found no document to load and yet lost the create to somebody else.
  co_return Error{"The user document of " + id + " keeps changing during the sign-in."};
}

std::string FirebaseHandler::GenerateRandomString(std::int32_t minLength, std::int32_t maxLength) {
  // The shortest word has 3 letters, and this gap ensures that one still fits. With 8 and 10, a
  // text of 7 can grow to 10; with 9 and 10, a text of 8 could take no word and the loop would not
  // end.
  if (minLength > 0 && minLength > maxLength - 2) {
    throw std::invalid_argument("GenerateRandomString needs minLength <= maxLength - 2 (got " +
                                std::to_string(minLength) + " and " + std::to_string(maxLength) +
                                ")");
  }
  crypto::PseudoRandom& random = crypto::sharedRandom();
  std::string text;
  // The size is cast to a signed type so that a negative `minLength` compares as smaller; zero or
  // less gives an empty text.
  while (static_cast<std::int64_t>(text.size()) < minLength) {
    const std::string_view word =
        randomWords[random.uniformInt(0, static_cast<int>(randomWords.size()))];
    // A word that is too long is skipped and another drawn. With 8 and 10, "river" cannot take
    // "lightning" (14 letters) but can take "moon", which ends the loop at 9.
    if (static_cast<std::int64_t>(text.size() + word.size()) <= maxLength) text += word;
  }
  return text;
}

std::string FirebaseHandler::GenerateRandomStringApple(std::int32_t length) {
  if (length <= 0) throw std::invalid_argument("Expected nonce to have positive length");
  std::string nonce;
  while (static_cast<std::int32_t>(nonce.size()) < length) {
    for (const std::uint8_t byte : crypto::randomBytes(16)) {
      // Stops within a batch, so the nonce has exactly `length` characters and the remaining bytes
      // are thrown away.
      if (static_cast<std::int32_t>(nonce.size()) == length) break;
      // Bytes from 64 up are dropped and the others index directly, so each character is equally
      // likely: 10 gives "A", 200 gives nothing. About 4 of 16 bytes are used, so 32 characters
      // take roughly eight batches.
      if (byte < nonceAlphabet.size()) nonce += nonceAlphabet[byte];
    }
  }
  return nonce;
}

std::string FirebaseHandler::GenerateSHA256NonceFromRawNonce(std::string_view rawNonce) {
  return crypto::sha256Hex(rawNonce);
}

}  // namespace tivrel
