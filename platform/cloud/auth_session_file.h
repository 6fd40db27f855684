#pragma once
// The signed-in session kept in the data folder between runs: who is signed in and the
// refresh token that resumes the session. The file is readable by its owner only and every
// write replaces it atomically. The short-lived access token is never written.
#include <optional>
#include <string>

#include "platform/auth.h"

namespace tivrel::cloud {

/// What a run needs to resume a session.
struct KeptSession {
  AuthUser user;
  std::string refreshToken;
};

class AuthSessionFile {
 public:
  /// The session file in this folder (created when first written).
  explicit AuthSessionFile(const std::string& folder);
  /// The kept session; none when there is no file, or it cannot be read (logged, removed).
  std::optional<KeptSession> load() const;
  /// Writes the session; false (and a log line) on failure.
  bool save(const KeptSession& session) const;
  /// Deletes the file; no error when it is already gone.
  void remove() const;
  /// Where the file is.
  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

}  // namespace tivrel::cloud
