#pragma once
// Sign-in sessions and their refresh tokens. A refresh token is 32 random bytes that the
// storage keeps only as its SHA-256 digest ("_refresh_tokens"/<digest>, naming the session);
// the session ("_sessions"/<session id>) holds the digests of its token family:
//   - "refreshHash", the current token: the last one the client proved to hold;
//   - "successors", the tokens issued in exchange for the current one and not yet used;
//   - "retired", the tokens that no longer work, newest last.
// A renewal with the current token issues one more successor, so a client whose answer was
// lost (or that died before keeping the new token) renews again with the token it kept. A
// renewal with a successor makes it the current token and retires the rest. A retired token
// presented again means that two holders share the family: the whole session is revoked.
// Every change of a family is one storage transaction.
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
    std::string refreshToken;  ///< the successor of the token used
  };
  /// Trades the session's current token, or one of its successors, for a new successor;
  /// none when the token is unknown or its session revoked. A retired token revokes its
  /// session (logged).
  std::optional<Rotated> rotate(std::string_view refreshToken);

  /// Ends the user's session: none of its refresh tokens works any more.
  void revoke(const std::string& uid, const std::string& sessionId);

  /// Successors kept for one current token (renewals whose answers were lost); beyond that
  /// the oldest one retires.
  static constexpr std::size_t kMaxSuccessors = 8;
  /// Retired tokens kept for reuse detection; an older one is forgotten (then unknown).
  static constexpr std::size_t kMaxRetired = 16;

 private:
  Storage& storage_;
};

}  // namespace tivrel::server
