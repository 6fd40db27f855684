/*
 * Gathers the services and settings into one BackendConfig, then hands that to FirebaseHandler and
 * the word-check address to GameHandler. The services are passed as plain pointers, so they must
 * outlive every use of the configuration, whereas the strings and sign-in settings are moved in.
 */
#include "app/backend_wiring.h"

#include <utility>

#include "Scripts/GameHandler.h"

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

void wireBackend(Engine& engine, BackendWiring wiring) {
  BackendConfig backend = backendConfig(wiring.services, wiring.notifications, wiring.googleSignIn,
                                        std::move(wiring.google), std::move(wiring.dataFolder));
  // Has to be set before the next statement, which moves the whole configuration away.
  backend.embeddedServiceListening = std::move(wiring.embeddedServiceListening);
  FirebaseHandler::configure(engine, std::move(backend));
  GameHandler::setNikudBaseAddress(engine, std::move(wiring.nikudAddress));
}

}  // namespace tivrel::app
