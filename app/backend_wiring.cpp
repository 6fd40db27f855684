#include "app/backend_wiring.h"

#include <utility>

namespace tivrel::app {

BackendConfig backendConfig(cloud::CloudServices& services, Notifications& notifications,
                            GoogleSignIn& googleSignIn, GoogleSignInConfig google,
                            std::string dataFolder) {
  BackendConfig backend;
  backend.database = &services.database();
  backend.auth = &services.auth();
  backend.storage = &services.files();
  backend.push = &services.push();
  backend.notifications = &notifications;
  backend.googleSignIn = &googleSignIn;
  backend.google = std::move(google);
  backend.dataFolder = std::move(dataFolder);
  return backend;
}

}  // namespace tivrel::app
