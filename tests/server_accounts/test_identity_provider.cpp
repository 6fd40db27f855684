/*
 * Plays the identity provider for token tests: it generates RSA keys, serves the public half as a
 * JWKS over loopback HTTP and signs tokens that a verifier can check against it. The HTTP handler
 * runs on server threads while tests sign and rotate, so the handler, both signing methods and
 * rotateKey() take the mutex in Keys. A second key pair is never served, which gives signatures
 * that cannot match the JWKS.
 */
#include "tests/server_accounts/test_identity_provider.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <mutex>
#include <stdexcept>
#include <thread>

#include "server/accounts/compact_jws.h"
#include "server/accounts/token_text.h"

namespace tivrel::server::testing {
namespace {

using KeyPointer = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

KeyPointer newRsaKey() {
  KeyPointer key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048)),
                 EVP_PKEY_free);
  if (!key) throw std::runtime_error("RSA key generation failed");
  return key;
}

// Returns the number as big-endian bytes without leading zeros, the form a JWK needs before
// base64url. An exponent of 65537, for example, gives the three bytes 01 00 01, encoded as "AQAB".
// OpenSSL allocates the BIGNUM because the pointer starts null, so it is freed here.
std::string bignumBytes(EVP_PKEY* key, const char* name) {
  BIGNUM* number = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &number) != 1) throw std::runtime_error("no RSA parameter");
  std::string bytes(static_cast<std::size_t>(BN_num_bytes(number)), '\0');
  BN_bn2bin(number, reinterpret_cast<unsigned char*>(bytes.data()));
  BN_free(number);
  return bytes;
}

std::string rs256(EVP_PKEY* key, std::string_view data) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  std::size_t length = 0;
  std::string signature;
  // The call with a null buffer only asks for the largest signature size; the second one signs and
  // stores the real length. If the setup or the size query fails, the result is an empty string.
  if (EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key) == 1 &&
      EVP_DigestSign(context, nullptr, &length, reinterpret_cast<const unsigned char*>(data.data()),
                     data.size()) == 1) {
    signature.resize(length);
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                   reinterpret_cast<const unsigned char*>(data.data()), data.size());
    signature.resize(length);
  }
  EVP_MD_CTX_free(context);
  return signature;
}

}  // namespace

struct TestIdentityProvider::Keys {
  mutable std::mutex mutex;
  KeyPointer published = newRsaKey();
  KeyPointer unpublished = newRsaKey();
};

TestIdentityProvider::TestIdentityProvider()
    : keys_(std::make_unique<Keys>()), keyId_(randomUrlSafeToken(8)) {
  // Key and id are read under one lock, so a response cannot pair a new key with the id of the old
  // one.
  http_.Get("/certs", [this](const httplib::Request&, httplib::Response& response) {
    ++fetches_;
    std::lock_guard lock(keys_->mutex);
    const nlohmann::json jwks = {
        {"keys",
         {{{"kty", "RSA"},
           {"alg", "RS256"},
           {"use", "sig"},
           {"kid", keyId_},
           {"n", base64UrlEncode(bignumBytes(keys_->published.get(), OSSL_PKEY_PARAM_RSA_N))},
           {"e", base64UrlEncode(bignumBytes(keys_->published.get(), OSSL_PKEY_PARAM_RSA_E))}}}}};
    response.set_header("Cache-Control", "public, max-age=3600, must-revalidate");
    response.set_content(jwks.dump(), "application/json");
  });
  // The port is bound before the thread starts, so keysUrl() is valid once the constructor
  // returns.
  port_ = http_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { http_.listen_after_bind(); });
  // stop() only reaches a server that has begun listening.
  while (!http_.is_running()) std::this_thread::yield();
}

TestIdentityProvider::~TestIdentityProvider() {
  // listen_after_bind() blocks its thread until the server is stopped, so the join must come
  // second.
  http_.stop();
  thread_.join();
}

std::string TestIdentityProvider::keysUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/certs";
}

void TestIdentityProvider::rotateKey() {
  std::lock_guard lock(keys_->mutex);
  // Assigning frees the old key pair, so tokens signed with it no longer match anything served.
  keys_->published = newRsaKey();
  keyId_ = randomUrlSafeToken(8);
}

std::string TestIdentityProvider::sign(const nlohmann::json& claims, nlohmann::json header) const {
  std::lock_guard lock(keys_->mutex);
  // A header given by the caller is used as it stands, so a test can name a wrong algorithm or key
  // id; the signature is RS256 regardless.
  if (header.is_null()) header = {{"alg", "RS256"}, {"kid", keyId_}, {"typ", "JWT"}};
  return makeCompactJws(header, claims, [this](std::string_view input) {
    return rs256(keys_->published.get(), input);
  });
}

std::string TestIdentityProvider::signWithUnpublishedKey(const nlohmann::json& claims) const {
  std::lock_guard lock(keys_->mutex);
  // Carries the published key's id, so a verifier finds a key and has to refuse the token on its
  // signature, not on an unknown id.
  const nlohmann::json header = {{"alg", "RS256"}, {"kid", keyId_}};
  return makeCompactJws(header, claims, [this](std::string_view input) {
    return rs256(keys_->unpublished.get(), input);
  });
}

}  // namespace tivrel::server::testing
