#pragma once
// The browser's notifications and Google sign-in, as the game's backend uses them.
#include <map>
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

/// Google sign-in in the page. Without a client id (the `google_client_id` setting of the
/// page) it answers kNotConfigured; the page's Google Identity Services flow is not built in.
class WebGoogleSignIn : public GoogleSignIn {
 public:
  void configure(GoogleSignInConfig config) override { config_ = std::move(config); }
  Task<GoogleAccount> signIn() override;
  void signOut() override {}
  bool cancel(std::string_view) override { return false; }
  std::optional<GoogleAccount> currentAccount() const override { return std::nullopt; }

 private:
  GoogleSignInConfig config_;
};

}  // namespace tivrel::web
