#pragma once
// Accounts: anonymous sign-up, Google ID-token sign-in, token refresh and sign-out. Access
// tokens are signed with a key the service makes at first start (kept readable by its owner
// only); no secret is ever logged.
#include <memory>
#include <optional>
#include <string_view>

#include "server/service_context.h"

namespace tivrel::server {

class Accounts {
 public:
  Accounts(const ServerConfig& config, Storage& storage);
  ~Accounts();
  /// The caller named by a valid, unexpired access token; none otherwise.
  std::optional<Caller> verifyAccessToken(std::string_view token) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  friend void registerAccountRoutes(httplib::Server&, ServiceContext&);
};

}  // namespace tivrel::server
