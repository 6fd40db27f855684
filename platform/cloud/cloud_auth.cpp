#include "platform/cloud/cloud_auth.h"

#include "platform/log.h"

namespace tivrel::cloud {
namespace {

// An access token is renewed this long before the service would refuse it.
constexpr auto kExpiryMargin = std::chrono::seconds(60);

std::optional<std::string> nonEmptyText(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
    return std::nullopt;
  return it->get<std::string>();
}

std::string textOrEmpty(const Json& object, const char* key) {
  return nonEmptyText(object, key).value_or("");
}

// Seconds until the access token expires: a positive number, or its decimal text.
std::optional<long long> lifetimeSeconds(const Json& answer) {
  const auto it = answer.find("expiresIn");
  if (it == answer.end()) return std::nullopt;
  long long seconds = 0;
  if (it->is_number_integer()) {
    seconds = it->get<long long>();
  } else if (it->is_string()) {
    try {
      seconds = std::stoll(it->get<std::string>());
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  if (seconds <= 0) return std::nullopt;
  return seconds;
}

UtcTime systemUtcNow() {
  return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

bool refusesTheRefreshToken(int status) { return status == 400 || status == 401 || status == 403; }

}  // namespace

CloudAuth::CloudAuth(ServiceEndpoint endpoint, const std::string& dataFolder, Now now)
    : endpoint_(std::move(endpoint)),
      file_(dataFolder),
      now_(now ? std::move(now) : Now(systemUtcNow)) {
  if (auto kept = file_.load()) session_ = Session{std::move(*kept), {}, {}};
}

std::optional<AuthUser> CloudAuth::currentUser() const {
  if (!session_) return std::nullopt;
  return session_->kept.user;
}

bool CloudAuth::takeTokens(const Json& answer, Session& session) const {
  const auto accessToken = nonEmptyText(answer, "idToken");
  const auto refreshToken = nonEmptyText(answer, "refreshToken");
  const auto lifetime = lifetimeSeconds(answer);
  if (!accessToken || !refreshToken || !lifetime) return false;
  session.accessToken = *accessToken;
  session.kept.refreshToken = *refreshToken;
  const auto margin =
      std::min<std::chrono::seconds>(kExpiryMargin, std::chrono::seconds(*lifetime / 2));
  session.expiresAt = now_() + std::chrono::seconds(*lifetime) - margin;
  return true;
}

Task<AuthUser> CloudAuth::signInAnonymously() {
  if (session_ && session_->kept.user.anonymous)
    return Task<AuthUser>::fromResult(session_->kept.user);
  return signIn("/v1/accounts/anonymous", Json::object(), true);
}

Task<AuthUser> CloudAuth::signInWithGoogleIdToken(std::string idToken) {
  if (idToken.empty()) return Task<AuthUser>::fromError("no Google ID token");
  return signIn("/v1/accounts/google", Json{{"idToken", std::move(idToken)}}, false);
}

Task<AuthUser> CloudAuth::signIn(std::string path, Json body, bool anonymous) {
  const auto answer =
      co_await callService(serviceRequest(endpoint_, http::Method::Post, path, body));
  if (!answer) co_return answer.error();
  const Json& fields = answer.value();
  Session session;
  const auto uid = nonEmptyText(fields, "uid");
  if (!uid || !takeTokens(fields, session)) co_return Error{"malformed answer from the service"};
  session.kept.user.uid = *uid;
  session.kept.user.anonymous = anonymous;
  session.kept.user.displayName = textOrEmpty(fields, "displayName");
  session.kept.user.email = textOrEmpty(fields, "email");
  session.kept.user.photoUrl = nonEmptyText(fields, "photoUrl");
  refreshing_.reset();
  session_ = std::move(session);
  file_.save(session_->kept);
  log::info("Signed in as " + session_->kept.user.uid + (anonymous ? " (anonymous)" : ""));
  co_return session_->kept.user;
}

Task<void> CloudAuth::signOut() {
  if (!session_) co_return;
  const auto headers = co_await authorization();
  if (headers && !headers.value().empty()) {
    const auto answer = co_await callService(signOutRequest(headers.value()));
    if (!answer) log::warning("Sign-out did not reach the service: " + answer.error().message);
  }
  endSession(SessionEnd::SignedOut);
}

http::Request CloudAuth::refreshRequest(const std::string& refreshToken) const {
  return serviceRequest(endpoint_, http::Method::Post, "/v1/accounts/refresh",
                        Json{{"refreshToken", refreshToken}});
}

http::Request CloudAuth::signOutRequest(const http::Headers& authorization) const {
  return serviceRequest(endpoint_, http::Method::Post, "/v1/accounts/signout", Json::object(),
                        authorization);
}

void CloudAuth::endSession(SessionEnd end) {
  session_.reset();
  refreshing_.reset();
  if (end == SessionEnd::SignedOut) file_.remove();
  if (end == SessionEnd::Refused) file_.keepAside("refused", "the service refused its token");
}

Task<http::Headers> CloudAuth::authorization() {
  if (!session_) co_return http::Headers{};
  if (session_->accessToken.empty() || now_() >= session_->expiresAt) {
    const auto token = co_await refreshAccessToken();
    if (!token) co_return token.error();
    co_return http::Headers{{"Authorization", "Bearer " + token.value()}};
  }
  co_return http::Headers{{"Authorization", "Bearer " + session_->accessToken}};
}

// Requests that find the token expired at the same time share one refresh: the service
// replaces the refresh token, so a second refresh with the old one would be refused.
Task<std::string> CloudAuth::refreshAccessToken() {
  if (!refreshing_) refreshing_ = runRefresh();
  const Task<std::string> pending = *refreshing_;
  co_return co_await pending;
}

// Only a refusal of the token itself ends the session; an unreachable service, a timeout or a
// server error leave it (and its file) as they are, for the next request to renew.
Task<std::string> CloudAuth::runRefresh() {
  const std::string usedToken = session_->kept.refreshToken;
  const auto answer = co_await http::send(refreshRequest(usedToken));
  if (!session_ || session_->kept.refreshToken != usedToken)
    co_return Error{"signed out while the session was being renewed"};
  refreshing_.reset();
  const auto fields = readServiceAnswer(answer);
  if (!fields) {
    if (answer && refusesTheRefreshToken(answer.value().status)) {
      const KeptFile kept = takeNewerKeptToken(usedToken);
      if (kept == KeptFile::Newer) co_return co_await refreshAccessToken();
      log::warning("The service ended the sign-in session: " + fields.error().message);
      endSession(kept == KeptFile::Refused ? SessionEnd::Refused : SessionEnd::LeftToItsOwner);
    }
    co_return fields.error();
  }
  Session renewed = *session_;
  if (!takeTokens(fields.value(), renewed)) co_return Error{"malformed answer from the service"};
  // The new refresh token replaces the kept one only once it is on disk: the service takes
  // the kept one again until the new one has been used.
  if (!file_.save(renewed.kept)) renewed.kept.refreshToken = usedToken;
  session_ = std::move(renewed);
  co_return session_->accessToken;
}

// Another run on this data folder may have renewed the session meanwhile and kept its newer
// token in the file: the refused token was only this run's stale copy. A file of another
// user is not this session's and is left alone.
CloudAuth::KeptFile CloudAuth::takeNewerKeptToken(const std::string& refusedToken) {
  const auto kept = file_.load();
  if (kept && kept->refreshToken == refusedToken) return KeptFile::Refused;
  if (!kept || kept->user.uid != session_->kept.user.uid) return KeptFile::NotThisSession;
  log::info("The sign-in session was renewed by another run on this data folder; using its token");
  session_->kept.refreshToken = kept->refreshToken;
  session_->accessToken.clear();
  return KeptFile::Newer;
}

}  // namespace tivrel::cloud
