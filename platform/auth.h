#pragma once
// The hosted authentication service: anonymous sign-in, sign-in with a Google ID token, and
// sign-out. The signed-in session outlives the program: the next start finds the same user.
// Tasks resume on the main thread and fail with the service's or the transport's reason.
#include <optional>
#include <string>

#include "platform/task.h"

namespace tivrel {

/// The signed-in user as the authentication service knows it.
struct AuthUser {
  /// The user id; also the id of the user's document.
  std::string uid;
  /// The name the identity provider gave; "" for anonymous users.
  std::string displayName;
  /// The e-mail address the identity provider gave; "" for anonymous users.
  std::string email;
  /// The picture the identity provider gave, when it gave one.
  std::optional<std::string> photoUrl;
  /// True for an anonymous account.
  bool anonymous = false;
};

class Auth {
 public:
  virtual ~Auth() = default;
  /// Signs in anonymously; while an anonymous session is kept, that same user is returned.
  virtual Task<AuthUser> signInAnonymously() = 0;
  /// Signs in with an ID token from the Google sign-in client.
  virtual Task<AuthUser> signInWithGoogleIdToken(std::string idToken) = 0;
  /// Ends the session, here and at the service.
  virtual Task<void> signOut() = 0;
  /// The signed-in user, or none.
  virtual std::optional<AuthUser> currentUser() const = 0;
};

}  // namespace tivrel
