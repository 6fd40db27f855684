#pragma once
// The check of a Google ID token as the identity provider documents it: an RS256 signature
// by one of its published keys, its issuer, the configured client id as audience, and a
// time window that includes now.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "server/accounts/google_keys.h"
#include "server/server_config.h"

namespace tivrel::server {

/// The Google user an ID token names.
struct GoogleIdentity {
  std::string subject;  ///< "sub": the Google account's stable id
  std::string name;     ///< "name", "" when absent
  std::string email;    ///< "email", "" when absent
  std::string picture;  ///< "picture" (a URL), "" when absent
};

/// The identity of a valid token, or the reason it was refused.
struct GoogleTokenCheck {
  std::optional<GoogleIdentity> identity;
  std::string reason;
  bool keysUnavailable = false;  ///< refused only because the provider's keys could not be had
};

/// How far the token's times may be off our clock.
inline constexpr std::chrono::seconds kGoogleClockSkew{60};

/// Checks a Google ID token against the configured issuer and client id at time now.
GoogleTokenCheck verifyGoogleIdToken(std::string_view token, const ServerConfig& config,
                                     GoogleKeys& keys, std::chrono::system_clock::time_point now);

}  // namespace tivrel::server
