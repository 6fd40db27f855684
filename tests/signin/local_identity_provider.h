#pragma once
// The tests' own OAuth identity provider on 127.0.0.1: an authorization endpoint that sends
// the browser back to the loopback redirect, and a token endpoint that checks the PKCE
// verifier against the challenge and answers an ID token signed with an RSA key made here.
#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace tivrel::testing {

class LocalIdentityProvider {
 public:
  /// How the provider answers a sign-in.
  enum class Behaviour {
    Grant,            ///< redirects with a code and the request's state
    RedirectForged,   ///< redirects with a code and a state of its own
    Deny,             ///< redirects with error=access_denied
    FailToken,        ///< grants a code but the token endpoint answers 500
    WrongNonce,       ///< the ID token carries a nonce of another sign-in
  };

  /// The account the provider signs in.
  struct Account {
    std::string subject;
    std::string name;
    std::string email;
    std::string picture;
  };

  LocalIdentityProvider(std::string clientId, Account account);
  ~LocalIdentityProvider();

  /// The issuer named in the ID tokens.
  std::string issuer() const;
  std::string authorizationEndpoint() const;
  std::string tokenEndpoint() const;
  /// Sets how the next sign-ins are answered.
  void setBehaviour(Behaviour behaviour);

  /// The query of the last authorization request.
  std::map<std::string, std::string> lastAuthorization() const;
  /// The form of the last token request.
  std::map<std::string, std::string> lastTokenRequest() const;
  /// How many codes were exchanged after their verifier matched their challenge.
  int verifiedExchanges() const;
  /// The last ID token issued.
  std::string lastIdToken() const;
  /// The claims of a token this provider signed, after checking its signature; null when the
  /// signature is not this provider's.
  nlohmann::json verifiedClaims(const std::string& token) const;

  struct Key;

 private:
  void authorize(const httplib::Request& request, httplib::Response& response);
  void exchange(const httplib::Request& request, httplib::Response& response);
  std::string idTokenFor(const std::string& nonce) const;

  struct Grant {
    std::string challenge;
    std::string redirectUri;
    std::string nonce;
  };

  std::string clientId_;
  Account account_;
  std::unique_ptr<Key> key_;
  mutable std::mutex mutex_;
  Behaviour behaviour_ = Behaviour::Grant;
  std::map<std::string, Grant> grants_;
  std::map<std::string, std::string> lastAuthorization_;
  std::map<std::string, std::string> lastTokenRequest_;
  int verifiedExchanges_ = 0;
  std::string lastIdToken_;
  httplib::Server http_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace tivrel::testing
