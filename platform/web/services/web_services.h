#pragma once
// The browser's notifications and Google sign-in, as the game's backend uses them.
#include <map>
#include <memory>
#include <string>

#include "platform/google_signin.h"
#include "platform/notifications.h"

namespace tivrel::web {

/// Notifications through the page's Notification API: the first one asks the player's
/// permission; refused or unsupported, it is logged and nothing shows.
class WebNotifications : public Notifications {
 public:
  void registerChannel(const NotificationChannel& channel) override;
  void show(const Notification& notification) override;

 private:
  std::map<std::string, NotificationChannel> channels_;
};

/// Google sign-in in the page, through Google Identity Services. At each sign-in the page
/// asks the service that served it for its settings (GET /v1/web-settings: the client id and
/// the issuer), loads Google's script only when a client id is set (kNotConfigured
/// otherwise), and asks for an ID token bound to this sign-in's nonce. The account is read
/// from the token as on the desktop. A prompt that is not shown or is closed, no answer
/// within the configured userTimeout, or cancel() fails it with kCancelled; settings or a
/// script that cannot be had, and a token that does not belong to this sign-in, with
/// kTokenExchangeFailed and the reason.
class WebGoogleSignIn : public GoogleSignIn {
 public:
  /// Only the time limit is taken: the client id and issuer are the serving service's.
  void configure(GoogleSignInConfig config) override { config_ = std::move(config); }
  Task<GoogleAccount> signIn() override;
  void signOut() override;
  bool cancel(std::string_view reason) override;
  std::optional<GoogleAccount> currentAccount() const override { return session_->account; }

  /// What a sign-in keeps once it completes; shared with the sign-ins under way.
  struct Session {
    std::optional<GoogleAccount> account;
    /// Counts sign-outs, so a sign-in started before one does not keep its account.
    unsigned signOuts = 0;
  };

 private:
  GoogleSignInConfig config_;
  std::shared_ptr<Session> session_ = std::make_shared<Session>();
};

}  // namespace tivrel::web
