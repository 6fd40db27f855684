/*
 * Fills in the server's settings, then creates and starts it; the destructor stops it before the
 * members, data folder included, are destroyed.
 */
#include "tests/cloud/running_service.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace tivrel::testing {

RunningService::RunningService(const std::function<void(server::ServerConfig&)>& adjust) {
  server::ServerConfig config;
  config.listenHost = "127.0.0.1";
  config.port = 0;
  config.dataDir = dataDir_.path();
  config.httpThreads = 16;
  // Runs after the defaults, so adjust can override each of them.
  if (adjust) adjust(config);
  server_ = std::make_unique<server::Server>(config);
  if (!server_->start()) throw std::runtime_error("tivrel-server did not start");
}

RunningService::~RunningService() { server_->stop(); }

}  // namespace tivrel::testing
