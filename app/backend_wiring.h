#pragma once
// The backend component's services as the program wires them: the clients of one tivrel-server,
// this device's notifications and Google sign-in, and its data folder.
#include <string>

#include "Scripts/FirebaseHandler.h"
#include "platform/cloud/cloud_services.h"

namespace tivrel::app {

/// The backend's configuration with every client of `services`; Google sign-in happens as
/// `google` says. The embedded service's readiness is the caller's to add.
BackendConfig backendConfig(cloud::CloudServices& services, Notifications& notifications,
                            GoogleSignIn& googleSignIn, GoogleSignInConfig google,
                            std::string dataFolder);

}  // namespace tivrel::app
