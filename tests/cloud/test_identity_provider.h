#pragma once
// A stand-in for the Google identity provider (no Google account can exist on this
// machine): it publishes an RSA key made in the test as a JWKS document on 127.0.0.1 and
// issues RS256 ID tokens signed with it.
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace tivrel::testing {

class TestIdentityProvider {
 public:
  TestIdentityProvider();
  ~TestIdentityProvider();
  /// Where the published keys are.
  std::string keysUrl() const;
  /// The issuer the tokens name.
  static constexpr const char* kIssuer = "https://issuer.test";
  /// The audience (client id) the tokens name.
  static constexpr const char* kClientId = "tivrel-test-client";
  /// A signed ID token with the usual claims (issuer, audience, times) plus these.
  std::string idToken(const nlohmann::json& claims) const;

 private:
  struct Key;
  std::unique_ptr<Key> key_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace tivrel::testing
