/*
 * Decides whether a Google ID token proves who its bearer is, and returns either the identity or
 * the reason for refusal. Checks run in a fixed order: configuration, form, algorithm and key id,
 * signature, and then issuer, audience, times and subject. No claim is looked at before the
 * signature holds, and the first failing check gives the reason.
 */
#include "server/accounts/google_id_token.h"

#include "server/accounts/compact_jws.h"

namespace tivrel::server {
namespace {

constexpr std::string_view kDefaultIssuer = "https://accounts.google.com";
// The provider also issues tokens naming its issuer without the scheme.
constexpr std::string_view kDefaultIssuerWithoutScheme = "accounts.google.com";
constexpr std::size_t kMaxSubjectLength = 255;

GoogleTokenCheck refused(std::string reason) { return {std::nullopt, std::move(reason)}; }

bool issuerAccepted(const std::string& issuer, const ServerConfig& config) {
  if (issuer.empty()) return false;
  if (issuer == config.googleIssuer) return true;
  // The short form passes only while the configured issuer is the default one; with any other
  // issuer set, the match must be exact.
  return config.googleIssuer == kDefaultIssuer && issuer == kDefaultIssuerWithoutScheme;
}

// The audience may be one text or a list; in a list one matching entry is enough, and entries that
// are not text are skipped.
bool audienceAccepted(const nlohmann::json& audience, const std::string& clientId) {
  if (audience.is_string()) return audience.get<std::string>() == clientId;
  if (!audience.is_array()) return false;
  for (const auto& entry : audience)
    if (entry.is_string() && entry.get<std::string>() == clientId) return true;
  return false;
}

// Only whole JSON numbers count: 1000.5 or the text "1000" gives none, and the token is then
// refused for lacking validity times.
std::optional<std::int64_t> secondsClaim(const nlohmann::json& claims, const char* name) {
  const auto found = claims.find(name);
  if (found == claims.end() || !found->is_number_integer()) return std::nullopt;
  return found->get<std::int64_t>();
}

}  // namespace

GoogleTokenCheck verifyGoogleIdToken(std::string_view token, const ServerConfig& config,
                                     GoogleKeys& keys, std::chrono::system_clock::time_point now) {
  // Comes first because an empty client id would otherwise match a token whose audience is empty.
  if (config.googleClientId.empty()) return refused("Google sign-in is not configured");
  const auto jws = parseCompactJws(token);
  if (!jws) return refused("the Google ID token is malformed");
  if (stringMember(jws->header, "alg") != "RS256")
    return refused("the Google ID token is not signed with RS256");
  const std::string keyId = stringMember(jws->header, "kid");
  if (keyId.empty()) return refused("the Google ID token names no signing key");

  switch (keys.verifyRs256(keyId, jws->signingInput, jws->signature)) {
    case GoogleKeys::Check::Valid:
      break;
    case GoogleKeys::Check::BadSignature:
      return refused("the Google ID token's signature is not valid");
    case GoogleKeys::Check::UnknownKey:
      return refused("the Google ID token is signed with an unknown key");
    case GoogleKeys::Check::KeysUnavailable: {
      auto check = refused("Google's signing keys are unavailable");
      // Sets this failure apart from a bad token, so that the sign-in route answers 503 instead of
      // 401.
      check.keysUnavailable = true;
      return check;
    }
  }

  const auto& claims = jws->payload;
  if (!issuerAccepted(stringMember(claims, "iss"), config))
    return refused("the Google ID token has the wrong issuer");
  if (!claims.contains("aud") || !audienceAccepted(claims["aud"], config.googleClientId))
    return refused("the Google ID token is for another audience");
  const auto expires = secondsClaim(claims, "exp");
  const auto issued = secondsClaim(claims, "iat");
  const std::int64_t nowSeconds =
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  if (!expires || !issued) return refused("the Google ID token has no validity times");
  // The skew extends the life of a token: with exp 1000 and a skew of s seconds it passes until
  // 999 + s and is refused from 1000 + s.
  if (*expires + kGoogleClockSkew.count() <= nowSeconds)
    return refused("the Google ID token has expired");
  // A provider clock slightly ahead of ours is tolerated up to and including the skew. A token
  // issued after its own expiry is refused here as well, with the same reason.
  if (*issued > nowSeconds + kGoogleClockSkew.count() || *issued > *expires)
    return refused("the Google ID token is issued in the future");

  GoogleIdentity identity{stringMember(claims, "sub"), stringMember(claims, "name"),
                          stringMember(claims, "email"), stringMember(claims, "picture")};
  // The subject becomes the storage key of the Google mapping, so it must be present and at most
  // 255 bytes long. Name, email and picture may be empty.
  if (identity.subject.empty() || identity.subject.size() > kMaxSubjectLength)
    return refused("the Google ID token names no user");
  return {std::move(identity), ""};
}

}  // namespace tivrel::server
