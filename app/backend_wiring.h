#pragma once
// The backend component's services as the program wires them: the clients of one tivrel-server,
// this device's notifications and Google sign-in, and its data folder. The desktop program and
// the browser build wire the game's components through wireBackend.
#include <functional>
#include <string>

#include "Scripts/FirebaseHandler.h"
#include "platform/cloud/cloud_services.h"

namespace tivrel::app {

/// The backend's configuration with every client of `services`; Google sign-in happens as
/// `google` says. The embedded service's readiness is the caller's to add.
BackendConfig backendConfig(cloud::CloudServices& services, Notifications& notifications,
                            GoogleSignIn& googleSignIn, GoogleSignInConfig google,
                            std::string dataFolder);

/// What the game's components are given: the backend's services and where the game scene
/// checks its guesses.
struct BackendWiring {
  cloud::CloudServices& services;
  Notifications& notifications;
  GoogleSignIn& googleSignIn;
  GoogleSignInConfig google;
  std::string dataFolder;
  /// The vocalisation service's base address.
  std::string nikudAddress;
  /// Whether the embedded service listens; none where the game has no embedded service.
  std::function<bool()> embeddedServiceListening;
};

/// Configures the backend component and the game scene's word checks of `engine`.
void wireBackend(Engine& engine, BackendWiring wiring);

}  // namespace tivrel::app
