#pragma once
// The messages of the OAuth 2.0 flow for installed apps: PKCE values, the authorization URL,
// the token request's form and the ID token in the token endpoint's answer.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http.h"
#include "platform/task.h"

namespace tivrel::desktop {

/// byteCount random bytes as base64url: a value nobody can guess (state, nonce, verifier).
std::string randomUrlSafe(std::size_t byteCount);
/// A fresh PKCE code verifier: 64 characters of the unreserved set.
std::string newCodeVerifier();
/// The S256 code challenge of a verifier: base64url of its SHA-256 digest.
std::string codeChallengeOf(std::string_view verifier);

/// What the authorization URL asks for.
struct AuthorizationRequest {
  std::string endpoint;
  std::string clientId;
  std::string redirectUri;
  std::string state;
  std::string nonce;
  std::string codeChallenge;
};
/// The URL that starts the sign-in in the browser: an authorization code for the ID token's
/// scopes ("openid email profile"), with PKCE S256.
std::string authorizationUrl(const AuthorizationRequest& request);

/// The form fields that exchange an authorization code for tokens.
std::vector<std::pair<std::string, std::string>> tokenRequestFields(const std::string& code,
                                                                    const std::string& verifier,
                                                                    const std::string& redirectUri,
                                                                    const std::string& clientId);
/// The ID token of the token endpoint's answer, or the reason there is none (an error status
/// with the OAuth error code it names, a body that is not a token answer).
Result<std::string> idTokenFromAnswer(const http::Response& answer);

}  // namespace tivrel::desktop
