#include "server/accounts/sessions.h"

#include "server/accounts/token_text.h"

namespace tivrel::server {
namespace {

constexpr const char* kRefreshTokens = "_refresh_tokens";
constexpr const char* kSessions = "_sessions";
constexpr std::size_t kRefreshTokenBytes = 32;
constexpr std::size_t kMaxRefreshTokenLength = 128;

std::string stringField(const Json& fields, const char* name) {
  const auto found = fields.find(name);
  return found != fields.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

Sessions::Sessions(Storage& storage) : storage_(storage) {}

Sessions::Opened Sessions::open(const std::string& uid) {
  Opened opened{randomUrlSafeToken(18), randomUrlSafeToken(kRefreshTokenBytes)};
  const std::string digest = sha256Hex(opened.refreshToken);
  storage_.put(kRefreshTokens, digest, Json{{"uid", uid}, {"sid", opened.sessionId}});
  storage_.put(kSessions, opened.sessionId, Json{{"uid", uid}, {"refreshHash", digest}});
  return opened;
}

std::optional<Sessions::Rotated> Sessions::rotate(std::string_view refreshToken) {
  if (refreshToken.empty() || refreshToken.size() > kMaxRefreshTokenLength) return std::nullopt;
  const std::string digest = sha256Hex(refreshToken);
  const auto stored = storage_.get(kRefreshTokens, digest);
  if (!stored) return std::nullopt;
  // Whoever removes the token first owns this use of it; a concurrent second use fails.
  if (!storage_.remove(kRefreshTokens, digest)) return std::nullopt;
  Rotated rotated{stringField(*stored, "uid"), stringField(*stored, "sid"),
                  randomUrlSafeToken(kRefreshTokenBytes)};
  if (rotated.uid.empty() || rotated.sessionId.empty()) return std::nullopt;
  const std::string newDigest = sha256Hex(rotated.refreshToken);
  storage_.put(kRefreshTokens, newDigest, Json{{"uid", rotated.uid}, {"sid", rotated.sessionId}});
  // A session revoked meanwhile must not come back through the new token.
  if (!storage_.update(kSessions, rotated.sessionId, {{"refreshHash", newDigest}})) {
    storage_.remove(kRefreshTokens, newDigest);
    return std::nullopt;
  }
  return rotated;
}

void Sessions::revoke(const std::string& uid, const std::string& sessionId) {
  if (sessionId.empty()) return;
  const auto session = storage_.get(kSessions, sessionId);
  if (!session || stringField(*session, "uid") != uid) return;
  storage_.remove(kSessions, sessionId);
  const std::string digest = stringField(*session, "refreshHash");
  if (!digest.empty()) storage_.remove(kRefreshTokens, digest);
}

}  // namespace tivrel::server
