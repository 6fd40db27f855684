/*
 * Creates users, signs them in and renews their tokens. Anonymous and Google sign-ins both end in
 * startSession, which opens a session and issues an access token naming it; a refresh rotates the
 * session's token instead. Google users are found through a second record that maps Google's
 * subject to our uid. The public Accounts class passes its calls on to Impl, which the HTTP routes
 * also use directly.
 */
#include "server/accounts/accounts.h"

#include "platform/log.h"
#include "server/accounts/accounts_impl.h"
#include "server/accounts/compact_jws.h"
#include "server/accounts/token_text.h"

namespace tivrel::server {
namespace {

// Accounts are stored by uid, Google mappings by subject with the uid as their content.
constexpr const char* kAccounts = "_accounts";
constexpr const char* kGoogleAccounts = "_google_accounts";
// 21 random bytes: a 28-character URL-safe user id.
constexpr std::size_t kUidBytes = 21;

SigningKey signingKeyFor(const ServerConfig& config) {
  const std::string path = signingKeyPath(config);
  if (!path.empty()) return SigningKey::loadOrCreate(path);
  log::warning(
      "[Accounts] No data folder: tokens are signed with a key that ends with this process");
  return SigningKey::ephemeral();
}

std::int64_t unixSeconds(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

}  // namespace

// Members are initialised in the order they are declared, and tokens and googleKeys need now and
// key ready before them. They take this->now because the parameter of the same name has been moved
// from.
Accounts::Impl::Impl(const ServerConfig& config, Storage& storage, Now now)
    : config(config),
      storage(storage),
      now(std::move(now)),
      key(signingKeyFor(config)),
      tokens(key, this->now),
      googleKeys(config.googleKeysUrl, this->now),
      sessions(storage) {}

SignedIn Accounts::Impl::startSession(const std::string& uid) {
  auto opened = sessions.open(uid);
  return {uid, tokens.issue({uid, opened.sessionId, false}), std::move(opened.refreshToken)};
}

std::string Accounts::Impl::newAccount(const std::string& provider) {
  const Json fields = {{"provider", provider}, {"createdAt", unixSeconds(now())}};
  // createIfAbsent refuses a uid already in use, so a collision draws another one instead of
  // overwriting an account.
  for (;;) {
    std::string uid = randomUrlSafeToken(kUidBytes);
    if (storage.createIfAbsent(kAccounts, uid, fields)) return uid;
  }
}

SignedIn Accounts::Impl::signUpAnonymous() {
  const std::string uid = newAccount("anonymous");
  log::info("[Accounts] New anonymous user " + uid);
  return startSession(uid);
}

Accounts::Impl::GoogleSignIn Accounts::Impl::signInWithGoogle(std::string_view googleIdToken) {
  GoogleSignIn result{std::nullopt, verifyGoogleIdToken(googleIdToken, config, googleKeys, now())};
  if (!result.check.identity) {
    log::warning("[Accounts] Google sign-in refused: " + result.check.reason);
    return result;
  }
  const std::string& subject = result.check.identity->subject;
  std::string uid;
  if (const auto known = storage.get(kGoogleAccounts, subject)) {
    uid = stringMember(*known, "uid");
  } else {
    // Two first sign-ins of one Google user at once: the first mapping written wins.
    const std::string fresh = newAccount("google");
    if (storage.createIfAbsent(kGoogleAccounts, subject, Json{{"uid", fresh}})) {
      uid = fresh;
      log::info("[Accounts] New Google user " + uid);
    } else {
      // If two requests make u1 and u2 and the mapping to u1 is written first, the second removes
      // its unused u2 and signs in as u1.
      storage.remove(kAccounts, fresh);
      const auto winner = storage.get(kGoogleAccounts, subject);
      uid = winner ? stringMember(*winner, "uid") : "";
    }
  }
  // Reached when the mapping is gone or holds no uid text. Replacing check drops the identity and
  // gives the route a reason to report.
  if (uid.empty()) {
    result.check = {std::nullopt, "the Google account could not be mapped to a user"};
    return result;
  }
  result.signedIn = startSession(uid);
  return result;
}

std::optional<SignedIn> Accounts::Impl::refresh(std::string_view refreshToken) {
  auto rotated = sessions.rotate(refreshToken);
  if (!rotated) return std::nullopt;
  // The new access token names the session that rotate returned, so a later sign-out can still
  // revoke it.
  return SignedIn{rotated->uid, tokens.issue({rotated->uid, rotated->sessionId, false}),
                  std::move(rotated->refreshToken)};
}

Accounts::Accounts(const ServerConfig& config, Storage& storage)
    : Accounts(config, storage, [] { return std::chrono::system_clock::now(); }) {}

Accounts::Accounts(const ServerConfig& config, Storage& storage, Now now)
    : impl_(std::make_unique<Impl>(config, storage, std::move(now))) {}

// Defined here because unique_ptr needs the complete Impl to destroy it, and accounts.h only
// declares it.
Accounts::~Accounts() = default;

std::optional<Caller> Accounts::verifyAccessToken(std::string_view token) const {
  auto claims = impl_->tokens.verify(token);
  if (!claims) return std::nullopt;
  return Caller{std::move(claims->uid), claims->admin};
}

std::string Accounts::issueAdminToken(std::chrono::seconds lifetime) const {
  // The empty session id ties the token to no sign-in session.
  return impl_->tokens.issue({"admin", "", true}, lifetime);
}

}  // namespace tivrel::server
