#pragma once
// What every route of tivrel-server is given: its settings, storage and the accounts
// service that checks tokens.
#include <optional>
#include <string>

#include "server/server_config.h"
#include "server/storage/storage.h"

namespace httplib {
class Server;
struct Request;
}  // namespace httplib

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
  std::optional<Caller> caller(const httplib::Request& request) const;
};

/// Route groups; each registers its paths on the HTTP server.
void registerDocumentRoutes(httplib::Server& http, ServiceContext& context);
void registerAccountRoutes(httplib::Server& http, ServiceContext& context);
void registerFileRoutes(httplib::Server& http, ServiceContext& context);
void registerMessageRoutes(httplib::Server& http, ServiceContext& context);
void registerWordCheckRoutes(httplib::Server& http, ServiceContext& context);
void registerHealthRoutes(httplib::Server& http, ServiceContext& context);

}  // namespace tivrel::server
