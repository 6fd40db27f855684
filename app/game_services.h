#pragma once
// The hosted services the game talks to: the embedded tivrel-server in this process (unless
// a remote address is given), its clients, desktop notifications and Google sign-in, handed
// to the components that use them. It outlives the engine's components.
#include <memory>

#include "app/app_options.h"
#include "platform/cloud/cloud_services.h"
#include "platform/desktop/google_signin/desktop_google_signin.h"
#include "platform/desktop/notifications/desktop_notifications.h"
#include "platform/engine/engine_core.h"
#include "server/server.h"

namespace tivrel::app {

class GameServices {
 public:
  /// Starts the embedded service when no server address is given (a failure is logged and
  /// shows up as the backend's start-up failure), then builds the clients.
  explicit GameServices(const AppOptions& options);
  ~GameServices();
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

  /// Gives the backend component of this engine and the game scene their services; call
  /// before the first scene loads.
  void configureComponents(Engine& engine);
  /// The base address of the service in use.
  const std::string& baseUrl() const { return baseUrl_; }

 private:
  const AppOptions options_;
  std::unique_ptr<server::Server> embedded_;
  bool embeddedListening_ = false;
  std::string baseUrl_;
  std::unique_ptr<cloud::CloudServices> cloud_;
  desktop::DesktopNotifications notifications_;
  desktop::DesktopGoogleSignIn googleSignIn_;
};

}  // namespace tivrel::app
