#pragma once
// The signed-in session kept in the data folder between runs: who is signed in and the
// refresh token that resumes the session. The file is readable by its owner only and every
// write replaces it atomically (a crash leaves the old file or the new one). A file that
// cannot be used is moved aside, never deleted: only a sign-out deletes it. The short-lived
// access token is never written.
#include <optional>
#include <string>
#include <string_view>

#include "platform/auth.h"

namespace tivrel::cloud {

/// What a run needs to resume a session.
struct KeptSession {
  AuthUser user;
  std::string refreshToken;
};

class AuthSessionFile {
 public:
  /// The session file in this folder (created when first written); temporaries an interrupted
  /// write left are removed.
  explicit AuthSessionFile(const std::string& folder);
  /// The kept session; none when there is no file, or it cannot be read (then it is logged
  /// and kept aside as "<file>.corrupt-<time>").
  std::optional<KeptSession> load() const;
  /// Writes the session; false (and a log line) on failure, the previous file left as it was.
  bool save(const KeptSession& session) const;
  /// Moves the file aside as "<file>.<label>-<time>" (logged with why); no error when it is
  /// already gone.
  void keepAside(std::string_view label, const std::string& why) const;
  /// Deletes the file; no error when it is already gone.
  void remove() const;
  /// Where the file is.
  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

}  // namespace tivrel::cloud
