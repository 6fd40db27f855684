/*
 * Plays the provider's side of an authorization-code sign-in with PKCE on an in-process HTTP
 * server. An authorization request stores a grant under a random code; the token request finds it
 * by that code, compares the hashed verifier with the stored challenge, uses the grant up and is
 * answered with a signed ID token. Handlers run on the server's threads while a test reads the
 * records and switches the behaviour, so that state is kept under mutex_. The client ID, account,
 * key and port are set before requests are served and not changed afterwards, so they are read
 * without the lock.
 */
#include "tests/signin/local_identity_provider.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <stdexcept>

namespace tivrel::testing {
namespace {

using KeyPointer = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Base64url through OpenSSL's plain base64, so the client's own encoder is checked against it.
std::string base64Url(std::string_view bytes) {
  // Four characters for every started group of three bytes, plus the NUL that EVP_EncodeBlock
  // writes: a 32-byte digest needs 4 * 11 + 1 = 45.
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
  // The outer % 4 turns a full last group into 0 rather than 4: 342 characters get 2 signs, 344
  // get none.
  const std::size_t padding = (4 - text.size() % 4) % 4;
  text.append(padding, '=');
  std::string out(text.size(), '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  if (length < 0) return "";
  // EVP_DecodeBlock counts padding as decoded zero bytes: 344 characters report 258, and taking
  // off the 2 signs leaves the 256 bytes of an RSA-2048 signature.
  out.resize(static_cast<std::size_t>(length) - padding);
  return out;
}

std::string sha256Bytes(std::string_view text) {
  std::string digest(EVP_MAX_MD_SIZE, '\0');
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), reinterpret_cast<unsigned char*>(digest.data()), &length, EVP_sha256(),
             nullptr);
  digest.resize(length);
  return digest;
}

std::string randomCode() {
  unsigned char bytes[18];
  RAND_bytes(bytes, sizeof bytes);
  return base64Url(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

std::map<std::string, std::string> fieldsOf(const httplib::Params& params) {
  return {params.begin(), params.end()};
}

// Expects a uri without a query of its own, since the '?' is always added.
std::string withQuery(const std::string& uri, const httplib::Params& query) {
  return uri + "?" + httplib::detail::params_to_query_str(query);
}

long long nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

struct LocalIdentityProvider::Key {
  KeyPointer rsa{EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048)), EVP_PKEY_free};

  // Asks OpenSSL for the size first, with a null buffer, then signs into a string of that size.
  std::string sign(std::string_view input) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::size_t length = 0;
    EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, rsa.get());
    EVP_DigestSign(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(input.data()),
                   input.size());
    std::string signature(length, '\0');
    EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                   reinterpret_cast<const unsigned char*>(input.data()), input.size());
    signature.resize(length);
    return signature;
  }

  bool verify(std::string_view input, const std::string& signature) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // EVP_DigestVerify can return 0 or a negative value on failure, so only exactly 1 counts; a
    // signature of the wrong length is simply false.
    return EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, rsa.get()) == 1 &&
           EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(input.data()),
                            input.size()) == 1;
  }
};

LocalIdentityProvider::LocalIdentityProvider(std::string clientId, Account account)
    : clientId_(std::move(clientId)), account_(std::move(account)), key_(std::make_unique<Key>()) {
  // Checked before the thread starts: a throwing constructor skips the destructor, and destroying
  // a thread that is still joinable terminates the process.
  if (!key_->rsa) throw std::runtime_error("RSA key generation failed");
  // One request per connection: the client's cached connections would otherwise hold the
  // provider's shutdown until their keep-alive runs out.
  http_.set_keep_alive_max_count(1);
  http_.Get("/authorize", [this](const httplib::Request& q, httplib::Response& r) { authorize(q, r); });
  http_.Post("/token", [this](const httplib::Request& q, httplib::Response& r) { exchange(q, r); });
  // Binding happens on this thread so that port_ is set before any handler can read it through
  // issuer().
  port_ = http_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { http_.listen_after_bind(); });
  while (!http_.is_running()) std::this_thread::yield();
}

LocalIdentityProvider::~LocalIdentityProvider() {
  // stop() ends the listening loop that join() waits for, and the join must finish before the
  // members the handlers use are destroyed.
  http_.stop();
  thread_.join();
}

std::string LocalIdentityProvider::issuer() const { return "http://127.0.0.1:" + std::to_string(port_); }
std::string LocalIdentityProvider::authorizationEndpoint() const { return issuer() + "/authorize"; }
std::string LocalIdentityProvider::tokenEndpoint() const { return issuer() + "/token"; }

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

void LocalIdentityProvider::authorize(const httplib::Request& request, httplib::Response& response) {
  std::lock_guard lock(mutex_);
  // Recorded before the checks, so a test can also look at a request that was refused.
  lastAuthorization_ = fieldsOf(request.params);
  const std::string redirectUri = request.get_param_value("redirect_uri");
  // A mismatch gets a plain 400 and no redirect. rfind with position 0 is a prefix test: any port
  // on the numeric loopback address passes, the name localhost does not.
  if (request.get_param_value("client_id") != clientId_ || request.get_param_value("response_type") != "code" ||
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
  const std::string code = randomCode();
  grants_[code] = {request.get_param_value("code_challenge"), redirectUri, request.get_param_value("nonce")};
  // The grant is stored as usual, so the client's state check is what has to notice: "abc" comes
  // back as "forgedabc".
  const std::string sentState = behaviour_ == Behaviour::RedirectForged ? "forged" + state : state;
  response.set_redirect(withQuery(redirectUri, {{"code", code}, {"state", sentState}}));
}

void LocalIdentityProvider::exchange(const httplib::Request& request, httplib::Response& response) {
  std::lock_guard lock(mutex_);
  lastTokenRequest_ = fieldsOf(request.params);
  const auto grant = grants_.find(request.get_param_value("code"));
  const bool valid = grant != grants_.end() && request.get_param_value("grant_type") == "authorization_code" &&
                     request.get_param_value("client_id") == clientId_ &&
                     request.get_param_value("redirect_uri") == grant->second.redirectUri &&
                     base64Url(sha256Bytes(request.get_param_value("code_verifier"))) == grant->second.challenge;
  if (!valid) {
    response.status = 400;
    response.set_content(R"({"error":"invalid_grant"})", "application/json");
    return;
  }
  ++verifiedExchanges_;
  // Copied out because erase() destroys the grant. Erasing makes a code single-use, even when
  // FailToken then answers 500.
  const std::string nonce = grant->second.nonce;
  grants_.erase(grant);
  if (behaviour_ == Behaviour::FailToken) {
    response.status = 500;
    response.set_content(R"({"error":"server_error"})", "application/json");
    return;
  }
  // WrongNonce still gives a correctly signed token; only its nonce differs.
  lastIdToken_ = idTokenFor(behaviour_ == Behaviour::WrongNonce ? "other" + nonce : nonce);
  const nlohmann::json answer = {
      {"access_token", randomCode()}, {"token_type", "Bearer"}, {"expires_in", 3599}, {"id_token", lastIdToken_}};
  response.set_content(answer.dump(), "application/json");
}

// Called with mutex_ held, so it must not lock it again. The signature covers the encoded
// "header.claims" text, not the JSON.
std::string LocalIdentityProvider::idTokenFor(const std::string& nonce) const {
  const long long now = nowSeconds();
  const nlohmann::json header = {{"alg", "RS256"}, {"kid", "local"}, {"typ", "JWT"}};
  const nlohmann::json claims = {{"iss", issuer()},          {"aud", clientId_},     {"sub", account_.subject},
                                 {"name", account_.name},    {"email", account_.email},
                                 {"picture", account_.picture}, {"nonce", nonce},      {"iat", now},
                                 {"exp", now + 3600}};
  const std::string input = base64Url(header.dump()) + "." + base64Url(claims.dump());
  return input + "." + base64Url(key_->sign(input));
}

nlohmann::json LocalIdentityProvider::verifiedClaims(const std::string& token) const {
  const auto lastDot = token.rfind('.');
  const auto firstDot = token.find('.');
  // Needs two dots: none or one returns null. In "a.b.c" the signed part is "a.b" and the claims
  // are "b".
  if (lastDot == std::string::npos || firstDot == lastDot) return nullptr;
  if (!key_->verify(std::string_view(token).substr(0, lastDot), fromBase64Url(token.substr(lastDot + 1))))
    return nullptr;
  // With exceptions off, claims that are not JSON come back as a discarded value, not null.
  return nlohmann::json::parse(fromBase64Url(token.substr(firstDot + 1, lastDot - firstDot - 1)), nullptr, false);
}

}  // namespace tivrel::testing
