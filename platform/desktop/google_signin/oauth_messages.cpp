/*
 * Builds and reads the texts of an authorization code sign-in with PKCE. The verifier stays with
 * the caller while its challenge goes into the authorization URL; the token request later sends
 * the verifier with the code, which ties the two requests together. The answer to that request is
 * then reduced to its ID token or an error text. Nothing here sends anything or keeps state.
 */
#include "platform/desktop/google_signin/oauth_messages.h"

#include <nlohmann/json.hpp>

#include "platform/crypto.h"

namespace tivrel::desktop {
namespace {

// Copies the raw bytes, not a hex form, because the base64url encoding must be applied to the
// digest itself.
std::string asText(const crypto::Sha256Digest& digest) { return {digest.begin(), digest.end()}; }

std::string asText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The OAuth error code of an error answer ({"error": "invalid_grant", ...}), or "".
std::string oauthErrorCode(const std::string& body) {
  // Parsing without exceptions lets an HTML or empty error body simply yield "".
  const auto json = nlohmann::json::parse(body, nullptr, false);
  if (!json.is_object() || !json.contains("error") || !json["error"].is_string()) return "";
  return json["error"].get<std::string>();
}

}  // namespace

std::string randomUrlSafe(std::size_t byteCount) {
  return crypto::base64UrlEncode(asText(crypto::randomBytes(byteCount)));
}

// 48 bytes are 384 bits; at 6 bits a character that makes 64 characters with no remainder to pad.
std::string newCodeVerifier() { return randomUrlSafe(48); }

std::string codeChallengeOf(std::string_view verifier) {
  return crypto::base64UrlEncode(asText(crypto::sha256(verifier)));
}

std::string authorizationUrl(const AuthorizationRequest& request) {
  // An endpoint that already has a query is extended with '&', so its own parameters survive.
  const char separator = request.endpoint.find('?') == std::string::npos ? '?' : '&';
  return request.endpoint + separator +
         http::formEncode({{"client_id", request.clientId},
                           {"redirect_uri", request.redirectUri},
                           {"response_type", "code"},
                           {"scope", "openid email profile"},
                           {"state", request.state},
                           {"nonce", request.nonce},
                           {"code_challenge", request.codeChallenge},
                           {"code_challenge_method", "S256"}});
}

// redirectUri must be the same text as in the authorization request, and verifier the one its
// challenge was made from, or the server refuses the exchange.
std::vector<std::pair<std::string, std::string>> tokenRequestFields(const std::string& code,
                                                                    const std::string& verifier,
                                                                    const std::string& redirectUri,
                                                                    const std::string& clientId) {
  return {{"grant_type", "authorization_code"},
          {"code", code},
          {"code_verifier", verifier},
          {"redirect_uri", redirectUri},
          {"client_id", clientId}};
}

Result<std::string> idTokenFromAnswer(const http::Response& answer) {
  if (!answer.ok()) {
    const std::string code = oauthErrorCode(answer.body);
    return Error{"the token endpoint answered " + answer.statusText() +
                 (code.empty() ? "" : " (" + code + ")")};
  }
  const auto json = nlohmann::json::parse(answer.body, nullptr, false);
  // The order matters: indexing a const JSON object with a missing key is undefined, so contains
  // is asked first.
  if (!json.is_object() || !json.contains("id_token") || !json["id_token"].is_string() ||
      json["id_token"].get<std::string>().empty()) {
    return Error{"the token endpoint's answer holds no ID token"};
  }
  return json["id_token"].get<std::string>();
}

}  // namespace tivrel::desktop
