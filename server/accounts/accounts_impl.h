#pragma once
// The inside of Accounts, shared by the class and its HTTP routes.
#include <optional>
#include <string>
#include <string_view>

#include "server/accounts/access_tokens.h"
#include "server/accounts/accounts.h"
#include "server/accounts/google_id_token.h"
#include "server/accounts/google_keys.h"
#include "server/accounts/sessions.h"
#include "server/accounts/signing_key.h"

namespace tivrel::server {

/// What a successful sign-in or refresh gives the client.
struct SignedIn {
  std::string uid;           ///< the user id
  std::string idToken;       ///< the access token
  std::string refreshToken;  ///< trades for the next access token
};

struct Accounts::Impl {
  /// Loads or makes the signing key (see Accounts).
  Impl(const ServerConfig& config, Storage& storage, Now now);

  /// A new anonymous user with a fresh session.
  SignedIn signUpAnonymous();
  /// The Google user's own uid (made at its first sign-in) with a fresh session, or why not.
  struct GoogleSignIn {
    std::optional<SignedIn> signedIn;  ///< present when the sign-in succeeded
    GoogleTokenCheck check;            ///< the token's identity, or the reason it was refused
  };
  GoogleSignIn signInWithGoogle(std::string_view googleIdToken);
  /// New tokens for a refresh token that still works (see Sessions::rotate); none otherwise.
  std::optional<SignedIn> refresh(std::string_view refreshToken);

  const ServerConfig& config;  ///< the instance's settings
  Storage& storage;            ///< where accounts and sessions are kept
  Now now;                     ///< the clock token times are checked against
  SigningKey key;              ///< signs and checks our access tokens
  AccessTokens tokens;         ///< issues and checks access tokens
  GoogleKeys googleKeys;       ///< the identity provider's published keys
  Sessions sessions;           ///< sign-in sessions and their refresh tokens

 private:
  SignedIn startSession(const std::string& uid);
  std::string newAccount(const std::string& provider);
};

}  // namespace tivrel::server
