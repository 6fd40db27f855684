#pragma once
// Accounts: anonymous sign-up, Google ID-token sign-in, token refresh and sign-out. Access
// tokens are signed with a key the service makes at first start (kept readable by its owner
// only); no secret is ever logged.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/service_context.h"

namespace tivrel::server {

class Accounts {
 public:
  using Now = std::function<std::chrono::system_clock::time_point()>;
  /// Loads (or at first start creates) the signing key; throws std::runtime_error when the
  /// key file cannot be made or read, or may be read by others.
  Accounts(const ServerConfig& config, Storage& storage);
  /// The same, with the clock that token times are checked against.
  Accounts(const ServerConfig& config, Storage& storage, Now now);
  ~Accounts();
  /// The caller named by a valid, unexpired access token; none otherwise.
  std::optional<Caller> verifyAccessToken(std::string_view token) const;
  /// An access token whose caller is an admin (for admin tools that work over HTTP).
  std::string issueAdminToken(std::chrono::seconds lifetime) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  friend void registerAccountRoutes(http::Router&, ServiceContext&);
};

}  // namespace tivrel::server
