#pragma once
// The tests' own Google-style identity provider: an RSA key pair made here, its JWKS served
// on 127.0.0.1, and ID tokens signed with it (or deliberately wrong).
#include <httplib.h>

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace tivrel::server::testing {

class TestIdentityProvider {
 public:
  TestIdentityProvider();
  ~TestIdentityProvider();

  /// The URL of the published keys.
  std::string keysUrl() const;
  /// How many times the keys have been fetched.
  int keyFetches() const { return fetches_; }
  /// Replaces the signing key (and its id) with a new one; only the new one is published.
  void rotateKey();
  /// The id of the published key.
  const std::string& keyId() const { return keyId_; }

  /// RS256-signs these claims under this header (by default {"alg": "RS256", "kid": keyId()}).
  std::string sign(const nlohmann::json& claims, nlohmann::json header = nullptr) const;
  /// A key pair that is not published, for forged signatures.
  std::string signWithUnpublishedKey(const nlohmann::json& claims) const;

  struct Keys;

 private:
  std::unique_ptr<Keys> keys_;
  std::string keyId_;
  httplib::Server http_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<int> fetches_{0};
};

}  // namespace tivrel::server::testing
