#pragma once
// What every route of tivrel-server is given: its settings, storage and the accounts
// service that checks tokens.
#include <optional>
#include <string>

#include "server/server_config.h"
#include "server/storage/storage.h"

namespace tivrel::server::http {
class Router;
struct Request;
}  // namespace tivrel::server::http

namespace tivrel::server {

class Accounts;
class MessageHub;

/// The caller of a request, from its "Authorization: Bearer <token>" header.
struct Caller {
  std::string uid;
  bool admin = false;
};

struct ServiceContext {
  const ServerConfig& config;
  Storage& storage;
  Accounts& accounts;
  /// The push-message fan-out of this instance; none: the message stream answers 503.
  MessageHub* messages = nullptr;
  /// The caller of a request, or none when it has no valid token.
  std::optional<Caller> caller(const http::Request& request) const;
};

/// Route groups; each registers its paths, and the largest body each accepts, on the router.
void registerDocumentRoutes(http::Router& router, ServiceContext& context);
void registerAccountRoutes(http::Router& router, ServiceContext& context);
void registerFileRoutes(http::Router& router, ServiceContext& context);
void registerMessageRoutes(http::Router& router, ServiceContext& context);
void registerWordCheckRoutes(http::Router& router, ServiceContext& context);
void registerHealthRoutes(http::Router& router, ServiceContext& context);
/// The web game's files at "/" (nothing when the configuration names no web folder); registered
/// last, so the routes above keep their paths.
void registerWebFileRoutes(http::Router& router, ServiceContext& context);

}  // namespace tivrel::server
