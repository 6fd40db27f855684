/*
 * Builds the service's parts in the order they depend on each other and stops them in a fixed
 * order. start() runs open(), which checks the files, opens storage and accounts and starts the
 * message hub and the daily words, and then listen(), which registers the routes and binds the
 * port. Later parts refer to earlier ones, so the member order in Impl matters: destruction runs
 * backwards, with http going before what its routes use. The destructor also calls stop().
 */
#include "server/server.h"

#include <filesystem>

#include "platform/log.h"
#include "server/accounts/accounts.h"
#include "server/http/http_server.h"
#include "server/messages/message_hub.h"
#include "server/private_files.h"
#include "server/service_context.h"
#include "server/storage/database_storage.h"
#include "server/words/daily_words.h"

namespace tivrel::server {

namespace {

std::unique_ptr<Storage> openStorage(const ServerConfig& config) {
  if (!config.databaseUrl.empty())
    return openDatabaseStorage(config.databaseUrl, config.databasePool);
  // SQLite creates a missing database file but not a missing folder.
  makePrivateFolder(config.dataDir);
  return openSqliteStorage(sqliteStoragePath(config.dataDir));
}

http::TransportLimits transportLimits(const ServerConfig& config) {
  http::TransportLimits limits;
  limits.maxConnections = static_cast<std::size_t>(config.maxConnections);
  limits.maxConnectionsPerAddress = static_cast<std::size_t>(config.maxConnectionsPerAddress);
  limits.requestTime = std::chrono::seconds(config.requestSeconds);
  limits.idleTime = std::chrono::seconds(config.keepAliveSeconds);
  return limits;
}

}  // namespace

struct Server::Impl {
  ServerConfig config;
  std::vector<DamagedOwnFile> damaged;
  std::unique_ptr<Storage> storage;
  std::unique_ptr<Accounts> accounts;
  std::unique_ptr<ServiceContext> context;
  std::unique_ptr<DailyWords> dailyWords;
  std::unique_ptr<MessageHub> messages;  // before http, so streams are gone when http goes
  std::unique_ptr<http::HttpServer> http;
  bool started = false;

  bool open() {
    try {
      // Must come before the storage and the accounts are opened, since a repair renames files and
      // writes at their paths. The list is filled even when this throws, so damagedFiles() can
      // tell why a start failed.
      checkOwnFiles(config, config.repairDamagedFiles, damaged);
      storage = openStorage(config);
      accounts = std::make_unique<Accounts>(config, *storage);
    } catch (const std::exception& failure) {
      log::error(std::string("[Server] cannot open storage or the signing key: ") + failure.what());
      return false;
    }
    messages = std::make_unique<MessageHub>(*storage);
    // Holds references to the config, storage and accounts and a bare pointer to the hub, so all
    // four must exist first and outlive it.
    context = std::make_unique<ServiceContext>(
        ServiceContext{config, *storage, *accounts, messages.get()});
    messages->start();
    dailyWords = std::make_unique<DailyWords>(config, *storage,
                                              [] { return std::chrono::system_clock::now(); });
    // A failure here does not fail the start, unlike one in storage or accounts.
    if (!dailyWords->start())
      log::error("[Server] the daily words are not written; the other routes still serve");
    return true;
  }

  bool listen() {
    http::Router router;
    registerHealthRoutes(router, *context);
    registerDocumentRoutes(router, *context);
    registerAccountRoutes(router, *context);
    registerFileRoutes(router, *context);
    registerMessageRoutes(router, *context);
    registerWordCheckRoutes(router, *context);
    registerWebFileRoutes(router, *context);
    http = std::make_unique<http::HttpServer>(std::move(router), transportLimits(config),
                                              config.httpThreads);
    if (!http->listen(config.listenHost, config.port)) {
      log::error("[Server] cannot listen on " + config.listenHost + ":" +
                 std::to_string(config.port));
      // Dropped so that port() gives 0 and a repeated start() returns false. The hub is already
      // running and goes on until stop().
      http.reset();
      return false;
    }
    log::info("[Server] listening on http://" + config.listenHost + ":" +
              std::to_string(http->port()));
    return true;
  }
};

Server::Server(ServerConfig config) : impl_(std::make_unique<Impl>()) {
  impl_->config = std::move(config);
}

Server::~Server() { stop(); }

bool Server::start() {
  // One start per instance.
  if (impl_->started) return impl_->http != nullptr;
  // Set before the work, so a failed start is not tried again: http is null then, and later calls
  // return false.
  impl_->started = true;
  if (!impl_->open()) return false;
  return impl_->listen();
}

void Server::stop() {
  // Each part may be absent, as start() can fail early or never be called. The hub goes first so
  // that open streams are told to end before the transport stops.
  if (impl_->messages) impl_->messages->stop();
  if (impl_->http) impl_->http->stop();
  if (impl_->dailyWords) impl_->dailyWords->stop();
}

int Server::port() const { return impl_->http ? impl_->http->port() : 0; }

const std::vector<DamagedOwnFile>& Server::damagedFiles() const { return impl_->damaged; }

std::string Server::baseUrl() const {
  // Until the server listens, port() is 0 and the address ends in ":0".
  return "http://" + impl_->config.listenHost + ":" + std::to_string(port());
}

}  // namespace tivrel::server
