#pragma once
// The Google sign-in client: an interactive sign-in that yields the signed-in Google account
// with its ID token, for the authentication service to verify. The account's fields are read
// from the token and not checked here. The task resumes on the main thread.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/task.h"

namespace tivrel {

/// Where the client signs in and as which application.
struct GoogleSignInConfig {
  /// The identity provider that issues the ID tokens.
  std::string issuer = "https://accounts.google.com";
  /// Where the user is sent to sign in and consent.
  std::string authorizationEndpoint = "https://accounts.google.com/o/oauth2/v2/auth";
  /// Where an authorization code is exchanged for tokens.
  std::string tokenEndpoint = "https://oauth2.googleapis.com/token";
  /// The OAuth client id the ID token is issued for; empty means sign-in is not configured.
  std::string clientId;
  /// How long the user may take in the browser before the sign-in counts as cancelled.
  std::chrono::milliseconds userTimeout = std::chrono::minutes(5);
};

/// The signed-in Google account.
struct GoogleAccount {
  /// The ID token, for the authentication service; a secret: never logged or stored.
  std::string idToken;
  /// The account's stable id at the identity provider (the token's subject).
  std::string subject;
  /// The account's full name; "" when the provider gave none.
  std::string displayName;
  /// The account's e-mail address; "" when the provider gave none.
  std::string email;
  /// The account's picture, when the provider gave one.
  std::optional<std::string> photoUrl;
};

/// Google Identity Services' script, through which a web page asks for an ID token.
inline constexpr std::string_view kGoogleIdentityScript = "https://accounts.google.com/gsi/client";

/// The error messages of the sign-in's own outcomes; transport and token endpoint failures
/// carry their reason after kTokenExchangeFailed.
namespace google_signin_errors {
/// Sign-in was asked for without a client id.
inline constexpr std::string_view kNotConfigured = "Google sign-in is not configured";
/// The user did not finish in time, or the sign-in was given up.
inline constexpr std::string_view kCancelled = "Google sign-in was cancelled";
/// The identity provider answered with an error; its code follows.
inline constexpr std::string_view kDenied = "Google sign-in was refused: ";
/// The answer that reached the client does not belong to this sign-in.
inline constexpr std::string_view kStateMismatch =
    "Google sign-in answer does not match the request";
/// The code could not be exchanged for tokens; the reason follows.
inline constexpr std::string_view kTokenExchangeFailed = "Google token exchange failed: ";
}  // namespace google_signin_errors

class GoogleSignIn {
 public:
  virtual ~GoogleSignIn() = default;
  /// Sets where and as which application the next sign-ins happen.
  virtual void configure(GoogleSignInConfig config) = 0;
  /// Lets the user sign in; completes with the account, or fails with one of the errors above.
  virtual Task<GoogleAccount> signIn() = 0;
  /// Forgets the signed-in account; a sign-in still under way no longer sets it.
  virtual void signOut() = 0;
  /// Gives up the sign-ins waiting for the user (in the browser): each stops waiting and its
  /// task fails with kCancelled, then ": " and `reason`. True when one was waiting; a sign-in
  /// past that wait goes on.
  virtual bool cancel(std::string_view reason) = 0;
  /// The account of the last sign-in, unless signed out since.
  virtual std::optional<GoogleAccount> currentAccount() const = 0;
};

}  // namespace tivrel
