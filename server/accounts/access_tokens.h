#pragma once
// The service's access tokens: compact JWS signed with the service's key, carrying the user
// id ("sub"), the session ("sid"), "iat", "exp" and "iss" = "tivrel-server".
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "server/accounts/signing_key.h"

namespace tivrel::server {

/// What a valid access token says about its bearer.
struct AccessClaims {
  std::string uid;        ///< the user id
  std::string sessionId;  ///< the sign-in session, whose refresh token sign-out revokes
  bool admin = false;     ///< made by an admin command
};

class AccessTokens {
 public:
  using Now = std::function<std::chrono::system_clock::time_point()>;
  /// The issuer named in, and required of, every token.
  static constexpr std::string_view kIssuer = "tivrel-server";
  /// How long a user's access token is valid.
  static constexpr std::chrono::seconds kLifetime{3600};

  AccessTokens(const SigningKey& key, Now now);
  /// A signed token for these claims, valid for the given time from now.
  std::string issue(const AccessClaims& claims, std::chrono::seconds lifetime = kLifetime) const;
  /// The claims of a token signed by our key with our algorithm and issuer, not yet expired.
  std::optional<AccessClaims> verify(std::string_view token) const;

 private:
  const SigningKey& key_;
  Now now_;
};

}  // namespace tivrel::server
