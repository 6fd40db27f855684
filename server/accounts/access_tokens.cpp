/*
 * Issues and checks the service's own access tokens without looking anything up in storage: what a
 * request may do is read from the token itself. Both directions share one key and one clock, and
 * compact_jws does the splitting and joining. A check goes from form and algorithm to signature,
 * and only then to the claims and the expiry.
 */
#include "server/accounts/access_tokens.h"

#include "server/accounts/compact_jws.h"

namespace tivrel::server {
namespace {

std::int64_t secondsSinceEpoch(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

}  // namespace

// The key is kept by reference, so it must outlive this object.
AccessTokens::AccessTokens(const SigningKey& key, Now now) : key_(key), now_(std::move(now)) {}

std::string AccessTokens::issue(const AccessClaims& claims, std::chrono::seconds lifetime) const {
  const std::int64_t issuedAt = secondsSinceEpoch(now_());
  nlohmann::json payload = {{"iss", kIssuer},
                            {"sub", claims.uid},
                            {"sid", claims.sessionId},
                            {"iat", issuedAt},
                            {"exp", issuedAt + lifetime.count()}};
  // Written only for admins; verify reads a missing member as false.
  if (claims.admin) payload["admin"] = true;
  const nlohmann::json header = {{"alg", SigningKey::kAlgorithm}, {"typ", "JWT"}};
  return makeCompactJws(header, payload,
                        [this](std::string_view input) { return key_.sign(input); });
}

std::optional<AccessClaims> AccessTokens::verify(std::string_view token) const {
  const auto jws = parseCompactJws(token);
  // The algorithm is pinned: a token naming any other ("none" included) is refused unread.
  if (!jws || stringMember(jws->header, "alg") != SigningKey::kAlgorithm) return std::nullopt;
  if (!key_.verify(jws->signingInput, jws->signature)) return std::nullopt;
  const auto& claims = jws->payload;
  const std::string uid = stringMember(claims, "sub");
  const auto exp = claims.find("exp");
  if (stringMember(claims, "iss") != kIssuer || uid.empty() || exp == claims.end() ||
      !exp->is_number_integer())
    return std::nullopt;
  // There is no leeway: a token issued at 1000 for 3600 seconds passes at 4599 and is refused at
  // 4600.
  if (exp->get<std::int64_t>() <= secondsSinceEpoch(now_())) return std::nullopt;
  AccessClaims result;
  result.uid = uid;
  result.sessionId = stringMember(claims, "sid");
  const auto admin = claims.find("admin");
  // Only a JSON true counts; the text "true" or the number 1 leaves the caller an ordinary user.
  result.admin = admin != claims.end() && admin->is_boolean() && admin->get<bool>();
  return result;
}

}  // namespace tivrel::server
