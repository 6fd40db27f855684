#pragma once
// Google sign-in on the desktop, the OAuth 2.0 flow for installed apps: the sign-in page opens
// in the browser, the answer comes back to a loopback redirect on 127.0.0.1, and the
// authorization code (bound to this client by PKCE) is exchanged for the ID token.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/desktop/google_signin/browser_opener.h"
#include "platform/google_signin.h"

namespace tivrel::desktop {

class LoopbackReceiver;

class DesktopGoogleSignIn : public GoogleSignIn {
 public:
  /// A client that shows sign-in pages with opener (the system browser by default).
  explicit DesktopGoogleSignIn(UrlOpener opener = openInSystemBrowser);

  /// Sets the endpoints, client id and timeout of the next sign-ins.
  void configure(GoogleSignInConfig config) override;
  /// Runs one sign-in; fails at once when no client id is configured.
  Task<GoogleAccount> signIn() override;
  /// Forgets the account; a sign-in under way completes but is not kept.
  void signOut() override;
  /// Ends the waits for the browser's answer: the loopback redirects stop listening.
  bool cancel(std::string_view reason) override;
  /// The account of the last sign-in, unless signed out since.
  std::optional<GoogleAccount> currentAccount() const override;

  /// What a sign-in keeps once it completes; shared with the sign-ins under way.
  struct Session {
    /// The account of the last sign-in kept.
    std::optional<GoogleAccount> account;
    /// Counts sign-outs, so a sign-in started before one does not keep its account.
    unsigned signOuts = 0;
    /// The loopback redirects of the sign-ins waiting for the browser.
    std::vector<std::weak_ptr<LoopbackReceiver>> waiting;
  };

 private:
  UrlOpener opener_;
  GoogleSignInConfig config_;
  std::shared_ptr<Session> session_ = std::make_shared<Session>();
};

}  // namespace tivrel::desktop
