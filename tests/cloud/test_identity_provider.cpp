/*
 * Makes an RSA key, publishes its public half as a key document from a background thread, and
 * signs tokens with the private half. The same key id stands in the document and in each token's
 * header, which lets a verifier pick the key. Every instance makes its own key, so a token
 * verifies only against the document of the instance that issued it.
 */
#include "tests/cloud/test_identity_provider.h"

#include <httplib.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace tivrel::testing {
namespace {

constexpr const char* kKeyId = "test-key-1";

// Base64 with the URL alphabet and no padding, as JWTs need. The encoder writes 4 characters per
// started group of 3 bytes plus a terminating zero: 4 bytes need room for 9, give 8 characters,
// and leave 6 once "==" is dropped.
std::string base64Url(const unsigned char* data, size_t size) {
  std::string out(4 * ((size + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(static_cast<size_t>(written));
  for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  while (!out.empty() && out.back() == '=') out.pop_back();
  return out;
}

std::string base64Url(const std::string& text) {
  return base64Url(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// Encodes a key parameter as big-endian bytes without leading zeros, the form a JWKS expects:
// 65537 is the bytes 01 00 01 and becomes "AQAB". OpenSSL allocates the number because the pointer
// starts null, so it is freed here.
std::string bigNumber(EVP_PKEY* key, const char* name) {
  BIGNUM* number = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &number) != 1) throw std::runtime_error("cannot read the RSA key");
  std::vector<unsigned char> bytes(static_cast<size_t>(BN_num_bytes(number)));
  BN_bn2bin(number, bytes.data());
  BN_free(number);
  return base64Url(bytes.data(), bytes.size());
}

}  // namespace

struct TestIdentityProvider::Key {
  EVP_PKEY* pkey = EVP_RSA_gen(2048);
  ~Key() { EVP_PKEY_free(pkey); }
};

TestIdentityProvider::TestIdentityProvider()
    : key_(std::make_unique<Key>()), server_(std::make_unique<httplib::Server>()) {
  if (!key_->pkey) throw std::runtime_error("cannot make an RSA key");
  const nlohmann::json keys = {{"keys",
                                {{{"kty", "RSA"},
                                  {"kid", kKeyId},
                                  {"use", "sig"},
                                  {"alg", "RS256"},
                                  {"n", bigNumber(key_->pkey, OSSL_PKEY_PARAM_RSA_N)},
                                  {"e", bigNumber(key_->pkey, OSSL_PKEY_PARAM_RSA_E)}}}}};
  server_->Get("/keys", [body = keys.dump()](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "public, max-age=3600");
    res.set_content(body, "application/json");
  });
  // Closes each connection after one answer, so an idle client does not occupy a server thread.
  server_->set_keep_alive_max_count(1);
  // Binding comes before the thread starts, so the port is already known to keysUrl when the
  // constructor returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  // The constructor then waits until the server runs, because a stop before that would have no
  // effect and the destructor's join would hang.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::yield();
}

TestIdentityProvider::~TestIdentityProvider() {
  server_->stop();
  thread_.join();
}

std::string TestIdentityProvider::keysUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/keys"; }

std::string TestIdentityProvider::idToken(const nlohmann::json& claims) const {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  nlohmann::json payload = {{"iss", kIssuer}, {"aud", kClientId}, {"iat", now.count()}, {"exp", now.count() + 3600}};
  // The caller's claims replace defaults of the same name, so passing a past "exp" makes an
  // expired token.
  payload.update(claims);
  const nlohmann::json header = {{"alg", "RS256"}, {"typ", "JWT"}, {"kid", kKeyId}};
  const std::string signingInput = base64Url(header.dump()) + "." + base64Url(payload.dump());
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  size_t size = 0;
  std::vector<unsigned char> signature;
  // The first EVP_DigestSign only asks for the largest signature size; the second writes the
  // signature and sets its real size. The resize has to happen between them. A 2048-bit key gives
  // 256 bytes, or 342 characters in the token.
  const bool signedOk = EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key_->pkey) == 1 &&
                        EVP_DigestSign(context, nullptr, &size,
                                       reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size()) == 1 &&
                        (signature.resize(size), EVP_DigestSign(context, signature.data(), &size,
                                                                reinterpret_cast<const unsigned char*>(signingInput.data()),
                                                                signingInput.size()) == 1);
  EVP_MD_CTX_free(context);
  if (!signedOk) throw std::runtime_error("cannot sign the ID token");
  return signingInput + "." + base64Url(signature.data(), size);
}

}  // namespace tivrel::testing
