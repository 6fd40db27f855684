#pragma once
// The Google sign-in client as the tests see it: no Google account can exist on this machine,
// so a sign-in yields the account that the tests' own identity provider signs an ID token for,
// or the failure the test gives.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/google_signin.h"
#include "tests/support/local_identity_provider.h"

namespace tivrel::testing {

class ProviderGoogleSignIn : public GoogleSignIn {
 public:
  /// Accounts signed by provider, which must outlive the client.
  explicit ProviderGoogleSignIn(const LocalIdentityProvider& provider) : provider_(provider) {}

  /// Keeps the configuration for the test to look at.
  void configure(GoogleSignInConfig config) override { configured = std::move(config); }
  /// The account of `claims` with a freshly signed ID token, or `failure`.
  Task<GoogleAccount> signIn() override;
  /// Forgets the account and counts the sign-out.
  void signOut() override {
    account_.reset();
    ++signOuts;
  }
  /// The account of the last sign-in, unless signed out since.
  std::optional<GoogleAccount> currentAccount() const override { return account_; }
  /// Its sign-ins complete at once, so none ever waits.
  bool cancel(std::string_view) override { return false; }

  /// The ID token's claims of the next sign-ins ("sub", "name", "email", "picture").
  nlohmann::json claims;
  /// When set, sign-ins fail with this message.
  std::optional<std::string> failure;
  /// The last configuration given.
  std::optional<GoogleSignInConfig> configured;
  /// Sign-outs so far.
  int signOuts = 0;

 private:
  const LocalIdentityProvider& provider_;
  std::optional<GoogleAccount> account_;
};

}  // namespace tivrel::testing
