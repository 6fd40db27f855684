#pragma once
// The tests' own Google-style identity provider on 127.0.0.1 (no Google account can exist on
// this machine). It holds an RSA key made in the test and publishes it as a JWKS document,
// signs RS256 ID tokens with it (or with a key it does not publish, for forgeries), and runs
// an OAuth sign-in: an authorization endpoint that sends the browser back to the loopback
// redirect, and a token endpoint that checks the PKCE S256 verifier against the challenge.
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/local_http_server.h"

namespace tivrel::testing {

class LocalIdentityProvider {
 public:
  /// The issuer the ID tokens name.
  static constexpr const char* kIssuer = "https://issuer.test";
  /// The audience (client id) the ID tokens name unless another is given.
  static constexpr const char* kClientId = "tivrel-test-client";

  /// How the provider answers a sign-in through its endpoints.
  enum class Behaviour {
    Grant,           ///< redirects with a code and the request's state
    RedirectForged,  ///< redirects with a code and a state of its own
    Deny,            ///< redirects with error=access_denied
    FailToken,       ///< grants a code but the token endpoint answers 500
    WrongNonce,      ///< the ID token carries a nonce of another sign-in
  };

  /// The account a sign-in through the endpoints yields.
  struct Account {
    std::string subject;
    std::string name;
    std::string email;
    std::string picture;
  };

  explicit LocalIdentityProvider(std::string clientId = kClientId, Account account = {});
  ~LocalIdentityProvider();

  /// The issuer named in the ID tokens.
  std::string issuer() const { return kIssuer; }
  /// Where the published keys are.
  std::string keysUrl() const;
  std::string authorizationEndpoint() const;
  std::string tokenEndpoint() const;

  /// An ID token with the usual claims (issuer, audience, times) plus these.
  std::string idToken(const nlohmann::json& claims) const;
  /// RS256-signs exactly these claims under this header (by default
  /// {"alg": "RS256", "kid": keyId(), "typ": "JWT"}).
  std::string sign(const nlohmann::json& claims, nlohmann::json header = nullptr) const;
  /// These claims signed with a key made for this call alone, under the published key's id.
  std::string signWithUnpublishedKey(const nlohmann::json& claims) const;
  /// The claims of a token signed with the published key; null when the signature is not.
  nlohmann::json verifiedClaims(const std::string& token) const;

  /// The id of the published key.
  std::string keyId() const;
  /// Replaces the published key (and its id) with a new one.
  void rotateKey();
  /// How many times the keys have been fetched.
  int keyFetches() const;

  /// Sets how the next sign-ins are answered.
  void setBehaviour(Behaviour behaviour);
  /// The query of the last authorization request.
  std::map<std::string, std::string> lastAuthorization() const;
  /// The form of the last token request.
  std::map<std::string, std::string> lastTokenRequest() const;
  /// How many codes were exchanged after their verifier matched their challenge.
  int verifiedExchanges() const;
  /// The last ID token the token endpoint issued.
  std::string lastIdToken() const;

  struct Key;

 private:
  struct Grant {
    std::string challenge;
    std::string redirectUri;
    std::string nonce;
  };

  void publishKeys(httplib::Response& response);
  void authorize(const httplib::Request& request, httplib::Response& response);
  void exchange(const httplib::Request& request, httplib::Response& response);
  // idToken() for a caller that holds mutex_.
  std::string makeIdToken(const nlohmann::json& claims) const;

  const std::string clientId_;
  const Account account_;
  mutable std::mutex mutex_;
  std::unique_ptr<Key> key_;
  std::string keyId_;
  int keyFetches_ = 0;
  Behaviour behaviour_ = Behaviour::Grant;
  std::map<std::string, Grant> grants_;
  std::map<std::string, std::string> lastAuthorization_;
  std::map<std::string, std::string> lastTokenRequest_;
  int verifiedExchanges_ = 0;
  std::string lastIdToken_;
  LocalHttpServer server_;
};

}  // namespace tivrel::testing
