#pragma once
// The authentication client of tivrel-server. The session is kept in the data folder, so a
// restart resumes it; the access token is refreshed with the refresh token before a request
// once it has expired. Only the service's refusal of the token ends a session; a failed
// renewal keeps it. Tokens are never logged. The client outlives the requests it starts.
#include <functional>
#include <optional>
#include <string>

#include "platform/auth.h"
#include "platform/cloud/auth_session_file.h"
#include "platform/cloud/service_call.h"
#include "platform/http.h"
#include "platform/time.h"

namespace tivrel::cloud {

class CloudAuth : public Auth {
 public:
  /// UTC now, for the access token's expiry.
  using Now = std::function<UtcTime()>;
  /// A client of the service at endpoint whose session is kept in dataFolder.
  CloudAuth(ServiceEndpoint endpoint, const std::string& dataFolder, Now now = nullptr);

  Task<AuthUser> signInAnonymously() override;
  Task<AuthUser> signInWithGoogleIdToken(std::string idToken) override;
  Task<void> signOut() override;
  std::optional<AuthUser> currentUser() const override;

  /// The headers that authenticate a request: none when nobody is signed in, else the
  /// bearer access token, refreshed first when it has expired.
  Task<http::Headers> authorization();

 private:
  struct Session {
    KeptSession kept;
    std::string accessToken;  // empty until the first refresh after a restart
    UtcTime expiresAt{};
  };
  Task<AuthUser> signIn(std::string path, Json body, bool anonymous);
  Task<std::string> refreshAccessToken();
  Task<std::string> runRefresh();
  http::Request refreshRequest(const std::string& refreshToken) const;
  http::Request signOutRequest(const http::Headers& authorization) const;
  bool takeTokens(const Json& answer, Session& session) const;
  /// What the session file holds once the service has refused a token: that token, a newer
  /// one of the same user (now taken), or no session of this user.
  enum class KeptFile { Refused, Newer, NotThisSession };
  KeptFile takeNewerKeptToken(const std::string& refusedToken);
  /// How a session ends: signed out (its file deleted), its token refused (the file kept
  /// aside), or refused while the file holds what is not this session (the file left alone).
  enum class SessionEnd { SignedOut, Refused, LeftToItsOwner };
  void endSession(SessionEnd end);

  ServiceEndpoint endpoint_;
  AuthSessionFile file_;
  Now now_;
  std::optional<Session> session_;
  std::optional<Task<std::string>> refreshing_;
};

}  // namespace tivrel::cloud
