/*
 * Answers authorization and token requests and publishes the RSA key its ID tokens can be checked
 * with, all over a local HTTP server. A grant saved by the authorization step is used up by the
 * token step once the PKCE verifier matches, and the token is then built by the same code that
 * serves direct calls for one. The key and its id can be replaced while the server runs, so mutex_
 * guards them as well as the grants, the behaviour and the records. Methods that lock must not be
 * called with the lock held; makeIdToken relies on its caller for it.
 */
#include "tests/support/local_identity_provider.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <stdexcept>

namespace tivrel::testing {
namespace {

// Base64url through OpenSSL's plain base64, so the code under test is checked against an
// encoder that is not its own.
std::string base64Url(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(length));
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return out;
}

std::string fromBase64Url(std::string text) {
  for (char& c : text) c = c == '-' ? '+' : c == '_' ? '/' : c;
  // Restores the padding that base64url leaves out: 43 characters need 4 - 3 = 1 sign, and the
  // outer % 4 makes 44 need none.
  const std::size_t padding = (4 - text.size() % 4) % 4;
  text.append(padding, '=');
  std::string out(text.size(), '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  // Malformed text becomes an empty string, which then fails as a signature or as JSON.
  if (length < 0) return "";
  // Each '=' is reported as a decoded zero byte: 44 characters give 33, less 1 is the 32 that were
  // encoded.
  out.resize(static_cast<std::size_t>(length) - padding);
  return out;
}

// Returns the 32 raw bytes, since an S256 challenge encodes those and not their hex form.
std::string sha256Bytes(std::string_view text) {
  std::string digest(EVP_MAX_MD_SIZE, '\0');
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), reinterpret_cast<unsigned char*>(digest.data()), &length,
             EVP_sha256(), nullptr);
  digest.resize(length);
  return digest;
}

// Random bytes as base64url text: codes, tokens and key ids.
std::string randomText(std::size_t bytes) {
  // Callers pass multiples of three, which encode without padding: 6 bytes become 8 characters, 18
  // become 24.
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
    throw std::runtime_error("no random bytes");
  return base64Url(raw);
}

std::map<std::string, std::string> fieldsOf(const httplib::Params& params) {
  return {params.begin(), params.end()};
}

std::string withQuery(const std::string& uri, const httplib::Params& query) {
  return uri + "?" + httplib::detail::params_to_query_str(query);
}

long long nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

/// An RSA key pair made here.
struct LocalIdentityProvider::Key {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> rsa{
      EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048)), EVP_PKEY_free};

  Key() {
    if (!rsa) throw std::runtime_error("RSA key generation failed");
  }

  std::string sign(std::string_view input) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    // The call with a null buffer reports the largest signature size, and the second call sets
    // length to the bytes written, which the resize keeps.
    std::size_t length = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(input.data());
    if (EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, rsa.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, data, input.size()) != 1)
      throw std::runtime_error("cannot sign the ID token");
    std::string signature(length, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       data, input.size()) != 1)
      throw std::runtime_error("cannot sign the ID token");
    signature.resize(length);
    return signature;
  }

  bool verify(std::string_view input, const std::string& signature) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    return EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, rsa.get()) == 1 &&
           EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(input.data()),
                            input.size()) == 1;
  }

  /// The compact JWS of these claims under this header.
  std::string jws(const nlohmann::json& header, const nlohmann::json& claims) const {
    const std::string input = base64Url(header.dump()) + "." + base64Url(claims.dump());
    return input + "." + base64Url(sign(input));
  }

  /// One of the key's RSA numbers, base64url-encoded as a JWK writes it.
  std::string number(const char* name) const {
    // Must start null: OpenSSL then allocates the number, and BN_free below releases it.
    BIGNUM* value = nullptr;
    if (EVP_PKEY_get_bn_param(rsa.get(), name, &value) != 1)
      throw std::runtime_error("no RSA parameter");
    // Big-endian with no leading zero bytes: an exponent of 65537 is 01 00 01 and comes out as
    // "AQAB".
    std::string bytes(static_cast<std::size_t>(BN_num_bytes(value)), '\0');
    BN_bn2bin(value, reinterpret_cast<unsigned char*>(bytes.data()));
    BN_free(value);
    return base64Url(bytes);
  }
};

LocalIdentityProvider::LocalIdentityProvider(std::string clientId, Account account)
    : clientId_(std::move(clientId)),
      account_(std::move(account)),
      key_(std::make_unique<Key>()),
      keyId_(randomText(6)) {
  // Routes go on before start(), and start() comes last because a handler may run as soon as the
  // server listens and needs the key, its id and the account.
  auto& http = server_.http();
  http.Get("/certs", [this](const httplib::Request&, httplib::Response& r) { publishKeys(r); });
  http.Get("/authorize",
           [this](const httplib::Request& q, httplib::Response& r) { authorize(q, r); });
  http.Post("/token", [this](const httplib::Request& q, httplib::Response& r) { exchange(q, r); });
  server_.start();
}

// server_ stops itself and joins its thread when destroyed, so it has to go before the members the
// handlers use. Defaulted here, where Key is complete, because key_ has to delete one.
LocalIdentityProvider::~LocalIdentityProvider() = default;

std::string LocalIdentityProvider::keysUrl() const { return server_.baseUrl() + "/certs"; }
std::string LocalIdentityProvider::authorizationEndpoint() const {
  return server_.baseUrl() + "/authorize";
}
std::string LocalIdentityProvider::tokenEndpoint() const { return server_.baseUrl() + "/token"; }

std::string LocalIdentityProvider::idToken(const nlohmann::json& claims) const {
  std::lock_guard lock(mutex_);
  return makeIdToken(claims);
}

// The caller holds mutex_, which guards key_ and keyId_; locking it here again would deadlock.
std::string LocalIdentityProvider::makeIdToken(const nlohmann::json& claims) const {
  const long long now = nowSeconds();
  nlohmann::json payload = {
      {"iss", kIssuer}, {"aud", clientId_}, {"iat", now}, {"exp", now + 3600}};
  // The given claims overwrite the defaults: {"exp": 0} makes a token that has expired, while a
  // nonce is added beside them. Claims that are not an object make update() throw.
  payload.update(claims);
  return key_->jws({{"alg", "RS256"}, {"kid", keyId_}, {"typ", "JWT"}}, payload);
}

std::string LocalIdentityProvider::sign(const nlohmann::json& claims, nlohmann::json header) const {
  std::lock_guard lock(mutex_);
  // A null header stands for the usual one. The claims are signed as given, without the issuer,
  // audience or times that idToken() fills in.
  if (header.is_null()) header = {{"alg", "RS256"}, {"kid", keyId_}, {"typ", "JWT"}};
  return key_->jws(header, claims);
}

std::string LocalIdentityProvider::signWithUnpublishedKey(const nlohmann::json& claims) const {
  // A fresh key pair for each call, under the published key's id: a verifier finds a key by that
  // id and the signature then fails against it. keyId() takes the lock itself, so it is not held
  // here.
  const Key unpublished;
  return unpublished.jws({{"alg", "RS256"}, {"kid", keyId()}}, claims);
}

nlohmann::json LocalIdentityProvider::verifiedClaims(const std::string& token) const {
  const auto lastDot = token.rfind('.');
  const auto firstDot = token.find('.');
  if (lastDot == std::string::npos || firstDot == lastDot) return nullptr;
  // Locked because rotateKey() may replace the key; a token signed before a rotation no longer
  // verifies.
  std::lock_guard lock(mutex_);
  if (!key_->verify(std::string_view(token).substr(0, lastDot),
                    fromBase64Url(token.substr(lastDot + 1))))
    return nullptr;
  return nlohmann::json::parse(fromBase64Url(token.substr(firstDot + 1, lastDot - firstDot - 1)),
                               nullptr, false);
}

std::string LocalIdentityProvider::keyId() const {
  std::lock_guard lock(mutex_);
  return keyId_;
}

void LocalIdentityProvider::rotateKey() {
  // Key generation is slow and runs before the lock is taken. key_ and keyId_ then change under
  // one lock, so publishKeys() and signing do not pair the new key with the old id.
  auto key = std::make_unique<Key>();
  std::lock_guard lock(mutex_);
  key_ = std::move(key);
  keyId_ = randomText(6);
}

int LocalIdentityProvider::keyFetches() const {
  std::lock_guard lock(mutex_);
  return keyFetches_;
}

void LocalIdentityProvider::setBehaviour(Behaviour behaviour) {
  std::lock_guard lock(mutex_);
  behaviour_ = behaviour;
}

std::map<std::string, std::string> LocalIdentityProvider::lastAuthorization() const {
  std::lock_guard lock(mutex_);
  return lastAuthorization_;
}

std::map<std::string, std::string> LocalIdentityProvider::lastTokenRequest() const {
  std::lock_guard lock(mutex_);
  return lastTokenRequest_;
}

int LocalIdentityProvider::verifiedExchanges() const {
  std::lock_guard lock(mutex_);
  return verifiedExchanges_;
}

std::string LocalIdentityProvider::lastIdToken() const {
  std::lock_guard lock(mutex_);
  return lastIdToken_;
}

void LocalIdentityProvider::publishKeys(httplib::Response& response) {
  std::lock_guard lock(mutex_);
  ++keyFetches_;
  // The extra braces make "keys" an array of one object. Only the current key is listed, so a
  // rotation drops the earlier id from the set.
  const nlohmann::json jwks = {{"keys",
                                {{{"kty", "RSA"},
                                  {"alg", "RS256"},
                                  {"use", "sig"},
                                  {"kid", keyId_},
                                  {"n", key_->number(OSSL_PKEY_PARAM_RSA_N)},
                                  {"e", key_->number(OSSL_PKEY_PARAM_RSA_E)}}}}};
  // A client that follows this may reuse the keys for an hour, even past a rotation; keyFetches()
  // shows whether it asked again.
  response.set_header("Cache-Control", "public, max-age=3600, must-revalidate");
  response.set_content(jwks.dump(), "application/json");
}

void LocalIdentityProvider::authorize(const httplib::Request& request,
                                      httplib::Response& response) {
  std::lock_guard lock(mutex_);
  lastAuthorization_ = fieldsOf(request.params);
  const std::string redirectUri = request.get_param_value("redirect_uri");
  if (request.get_param_value("client_id") != clientId_ ||
      request.get_param_value("response_type") != "code" ||
      request.get_param_value("code_challenge_method") != "S256" ||
      redirectUri.rfind("http://127.0.0.1:", 0) != 0) {
    response.status = 400;
    return;
  }
  const std::string state = request.get_param_value("state");
  if (behaviour_ == Behaviour::Deny) {
    response.set_redirect(withQuery(redirectUri, {{"error", "access_denied"}, {"state", state}}));
    return;
  }
  const std::string code = randomText(18);
  grants_[code] = {request.get_param_value("code_challenge"), redirectUri,
                   request.get_param_value("nonce")};
  const std::string sentState = behaviour_ == Behaviour::RedirectForged ? "forged" + state : state;
  response.set_redirect(withQuery(redirectUri, {{"code", code}, {"state", sentState}}));
}

void LocalIdentityProvider::exchange(const httplib::Request& request, httplib::Response& response) {
  std::lock_guard lock(mutex_);
  lastTokenRequest_ = fieldsOf(request.params);
  const auto grant = grants_.find(request.get_param_value("code"));
  // The grants_.end() test has to come first, as the comparisons after it dereference the
  // iterator. A missing field reads as an empty string.
  const bool valid =
      grant != grants_.end() && request.get_param_value("grant_type") == "authorization_code" &&
      request.get_param_value("client_id") == clientId_ &&
      request.get_param_value("redirect_uri") == grant->second.redirectUri &&
      base64Url(sha256Bytes(request.get_param_value("code_verifier"))) == grant->second.challenge;
  if (!valid) {
    response.status = 400;
    response.set_content(R"({"error":"invalid_grant"})", "application/json");
    return;
  }
  // Counted before the FailToken branch, so an exchange answered with 500 is included.
  ++verifiedExchanges_;
  // Copied because erase() ends the grant's life; a second request with the same code gets
  // invalid_grant.
  const std::string nonce = grant->second.nonce;
  grants_.erase(grant);
  if (behaviour_ == Behaviour::FailToken) {
    response.status = 500;
    response.set_content(R"({"error":"server_error"})", "application/json");
    return;
  }
  lastIdToken_ =
      makeIdToken({{"sub", account_.subject},
                   {"name", account_.name},
                   {"email", account_.email},
                   {"picture", account_.picture},
                   {"nonce", behaviour_ == Behaviour::WrongNonce ? "other" + nonce : nonce}});
  const nlohmann::json answer = {{"access_token", randomText(18)},
                                 {"token_type", "Bearer"},
                                 {"expires_in", 3599},
                                 {"id_token", lastIdToken_}};
  response.set_content(answer.dump(), "application/json");
}

}  // namespace tivrel::testing
