/*
 * Turns an ID token into a GoogleAccount by decoding its middle part as JSON and comparing the
 * issuer and nonce claims with what the caller expects. The checks run from cheapest to most
 * specific, and the first that fails decides the error. Claims are read through textClaim, so a
 * missing claim and one of the wrong type are treated alike.
 */
#include "platform/desktop/google_signin/id_token_account.h"

#include <nlohmann/json.hpp>

#include "platform/crypto.h"

namespace tivrel::desktop {
namespace {

// A token longer than this is refused before it is decoded.
constexpr std::size_t kMaxTokenLength = 16 * 1024;

// Returns "" for an absent or non-string claim, so a missing nonce cannot match a non-empty
// expected one.
std::string textClaim(const nlohmann::json& claims, const char* name) {
  const auto found = claims.find(name);
  return found != claims.end() && found->is_string() ? found->get<std::string>() : "";
}

bool sameIssuer(std::string_view claimed, std::string_view configured) {
  constexpr std::string_view kHttps = "https://";
  if (claimed == configured) return true;
  return configured.substr(0, kHttps.size()) == kHttps &&
         configured.substr(kHttps.size()) == claimed;
}

// The claims object of a "header.payload.signature" token, or a null JSON value.
nlohmann::json claimsOf(const std::string& token) {
  // In "aa.bbb.c" the dots are at 2 and 6, so the payload is the 3 characters from 3. A missing
  // first dot carries npos into secondDot, which lets one test cover both.
  const auto firstDot = token.find('.');
  const auto secondDot = firstDot == std::string::npos ? firstDot : token.find('.', firstDot + 1);
  if (secondDot == std::string::npos || token.find('.', secondDot + 1) != std::string::npos)
    return nullptr;
  const auto payload = crypto::base64UrlDecode(
      std::string_view(token).substr(firstDot + 1, secondDot - firstDot - 1));
  if (!payload) return nullptr;
  // With exceptions off, bad JSON gives a discarded value, which is not an object and so ends as
  // null too.
  auto claims = nlohmann::json::parse(*payload, nullptr, false);
  return claims.is_object() ? claims : nullptr;
}

}  // namespace

Result<GoogleAccount> accountFromIdToken(std::string idToken, std::string_view expectedNonce,
                                         std::string_view issuer) {
  if (idToken.size() > kMaxTokenLength) return Error{"the ID token is too long"};
  const auto claims = claimsOf(idToken);
  if (claims.is_null()) return Error{"the ID token is malformed"};
  if (!sameIssuer(textClaim(claims, "iss"), issuer))
    return Error{"the ID token is from another issuer"};
  if (textClaim(claims, "nonce") != expectedNonce)
    return Error{"the ID token belongs to another sign-in"};
  GoogleAccount account;
  account.subject = textClaim(claims, "sub");
  if (account.subject.empty()) return Error{"the ID token names no account"};
  account.displayName = textClaim(claims, "name");
  account.email = textClaim(claims, "email");
  if (const auto picture = textClaim(claims, "picture"); !picture.empty())
    account.photoUrl = picture;
  // Moved last, once every check has passed.
  account.idToken = std::move(idToken);
  return account;
}

}  // namespace tivrel::desktop
