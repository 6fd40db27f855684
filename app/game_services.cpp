/*
 * Decides which service address the game uses, starting a service inside the process when no
 * address is given, and builds the cloud clients on that address. The constructor settles the
 * address first, because the clients take it when they are created. configureComponents then hands
 * the clients, notifications and sign-in to the engine's components by reference, so this object
 * must outlive them. Shutdown runs the other way round: streams and connections, then clients,
 * then the service.
 */
#include "app/game_services.h"

#include <filesystem>

#include "Scripts/ScreenshotShare.h"
#include "app/backend_wiring.h"
#include "platform/capture.h"
#include "platform/desktop/app_info/url_opening.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/service_status.h"

namespace tivrel::app {
namespace {

// The in-process service: loopback only, an ephemeral port, its SQLite file in the data folder.
server::ServerConfig embeddedConfig(const AppOptions& options) {
  server::ServerConfig config;
  config.listenHost = "127.0.0.1";
  config.port = 0;
  config.dataDir = (std::filesystem::path(datafolder::path()) / "service").string();
  config.httpThreads = 16;
  config.repairDamagedFiles = true;  // the player has no operator: keep aside, go on
  config.googleClientId = options.googleClientId;
  // The word list is optional here: when the resources hold none, the config keeps its default for
  // wordsFile.
  if (auto words = resources::find("Words/words.txt")) config.wordsFile = *words;
  return config;
}

}  // namespace

GameServices::GameServices(const AppOptions& options)
    : options_(options), notifications_("Tivrel") {
  if (options.serverUrl.empty()) {
    embedded_ = std::make_unique<server::Server>(embeddedConfig(options));
    embeddedListening_ = embedded_->start();
    // After a failed start the clients still need a well-formed address to be built with. Port 0
    // has no listener, so their requests fail while the game itself can go on to its first scene.
    baseUrl_ = embeddedListening_ ? embedded_->baseUrl() : "http://127.0.0.1:0";
    if (!embeddedListening_) log::error("[App] the embedded service could not start");
    std::vector<service::DamagedFile> damaged;
    // Read after start() and copied into the status module's own type, so the list no longer
    // depends on the server object.
    for (const auto& file : embedded_->damagedFiles()) damaged.push_back({file.path, file.keptAs});
    service::setDamagedFiles(std::move(damaged));
    service::setInProcess(true);
  } else {
    baseUrl_ = options.serverUrl;
    while (baseUrl_.size() > 1 && baseUrl_.back() == '/') baseUrl_.pop_back();
  }
  log::info("[App] services at " + baseUrl_);
  cloud_ = std::make_unique<cloud::CloudServices>(cloud::ServiceEndpoint{baseUrl_, {}},
                                                  datafolder::path());
}

GameServices::~GameServices() {
  // The message stream and the clients' idle keep-alive connections end first, so neither the
  // stream's thread nor the service's stop waits for them.
  if (cloud_) cloud_->stopStreams();
  http::closeConnections();
  // The clients go before the service they talk to, so none is left holding its address when it
  // stops.
  cloud_.reset();
  if (embedded_) embedded_->stop();
}

void GameServices::configureComponents(Engine& engine) {
  GoogleSignInConfig google;
  google.clientId = options_.googleClientId;
  BackendWiring wiring{.services = *cloud_,
                       .notifications = notifications_,
                       .googleSignIn = googleSignIn_,
                       .google = google,
                       .dataFolder = datafolder::path(),
                       .nikudAddress = options_.nikudUrl.empty() ? baseUrl_ : options_.nikudUrl};
  if (embedded_) {
    // Copied into a local so that the callback holds the plain value and not a pointer to this
    // object. It reports how the start went, not a later state.
    const bool listening = embeddedListening_;
    wiring.embeddedServiceListening = [listening] { return listening; };
  }
  wireBackend(engine, std::move(wiring));
  ScreenshotShare::setStoreHost(engine, options_.storeHost);
  // Reads back the host set on the line before, so the two calls must keep this order.
  appinfo::desktop::setStoreWebHost(engine, ScreenshotShare::storeHost(engine));
}

}  // namespace tivrel::app
