#pragma once
// Sign-in sessions and their refresh tokens. A refresh token is 32 random bytes that the
// storage keeps only as its SHA-256 digest ("_refresh_tokens"/<digest>); each use replaces
// it with a new one, and sign-out removes the session ("_sessions"/<session id>) with it.
#include <optional>
#include <string>
#include <string_view>

#include "server/storage/storage.h"

namespace tivrel::server {

class Sessions {
 public:
  explicit Sessions(Storage& storage);

  struct Opened {
    std::string sessionId;     ///< named in the session's access tokens
    std::string refreshToken;  ///< given to the client once, never stored
  };
  /// Starts a session for this user.
  Opened open(const std::string& uid);

  struct Rotated {
    std::string uid;           ///< the session's user
    std::string sessionId;     ///< the session, unchanged
    std::string refreshToken;  ///< the replacement of the token used
  };
  /// Trades a current refresh token for a new one; none when it is unknown, used or revoked.
  std::optional<Rotated> rotate(std::string_view refreshToken);

  /// Ends the user's session: its refresh token stops working.
  void revoke(const std::string& uid, const std::string& sessionId);

 private:
  Storage& storage_;
};

}  // namespace tivrel::server
