#pragma once
// The identity provider's published signing keys (a JWKS document), fetched over HTTP with
// libcurl, cached for the response's Cache-Control max-age and fetched again when a token
// names a key id the cache does not hold.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tivrel::server {

class GoogleKeys {
 public:
  using Now = std::function<std::chrono::system_clock::time_point()>;
  /// The fewest seconds between two fetches caused by unknown key ids.
  static constexpr std::chrono::seconds kRefetchInterval{5};

  GoogleKeys(std::string keysUrl, Now now);
  ~GoogleKeys();

  enum class Check { Valid, BadSignature, UnknownKey, KeysUnavailable };
  /// Checks an RS256 signature over data with the published key of this id.
  Check verifyRs256(const std::string& keyId, std::string_view data, std::string_view signature);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace tivrel::server
