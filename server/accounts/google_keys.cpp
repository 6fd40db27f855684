/*
 * Downloads a JWKS document, turns its RSA entries into OpenSSL public keys held by key id, and
 * checks RS256 signatures with them. A check first looks the key up in the shared State, which may
 * refresh the cache under its mutex; a refresh goes through the download, the JSON parse and the
 * key building, and replaces the cached map only when at least one usable key came out. The
 * signature itself is checked after the lock is released, on a shared pointer that keeps the key
 * alive even if another thread replaces the map meanwhile.
 */
#include "server/accounts/google_keys.h"

#include <curl/curl.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/log.h"
#include "server/accounts/token_text.h"

namespace tivrel::server {
namespace {

using PublicKey = std::shared_ptr<EVP_PKEY>;
using KeyMap = std::map<std::string, PublicKey>;

constexpr std::size_t kMaxJwksBytes = 1 << 20;
constexpr int kMinRsaBits = 2048;
// Cache time when the response names none.
constexpr std::chrono::seconds kDefaultMaxAge{60};

// Filled by the two curl callbacks during one transfer; maxAgeSeconds stays empty when no header
// line gave a max-age.
struct Fetched {
  std::string body;
  std::optional<long> maxAgeSeconds;
};

// libcurl treats a return value other than the byte count it passed as a write error, so an
// oversized body makes fetch answer none rather than a truncated document.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target) {
  auto& fetched = *static_cast<Fetched*>(target);
  if (fetched.body.size() + size * count > kMaxJwksBytes) return 0;  // aborts the transfer
  fetched.body.append(data, size * count);
  return size * count;
}

// Lowercasing the whole line lets any spelling of the header match: "Cache-Control: public,
// max-age=3600" gives 3600.
std::optional<long> maxAgeOf(std::string header) {
  for (auto& c : header) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (header.rfind("cache-control:", 0) != 0) return std::nullopt;
  const auto at = header.find("max-age=");
  if (at == std::string::npos) return std::nullopt;
  long seconds = 0;
  // Clamping to a week (604800) after each digit keeps the multiplication from overflowing,
  // however long the number is. With no digits after the "=" the result is 0, so the keys count as
  // expired at once.
  for (auto i = at + 8; i < header.size() && std::isdigit(static_cast<unsigned char>(header[i]));
       ++i)
    seconds = std::min(seconds * 10 + (header[i] - '0'), 86400L * 7);
  return seconds;
}

std::size_t readHeader(char* data, std::size_t size, std::size_t count, void* target) {
  auto& fetched = *static_cast<Fetched*>(target);
  // Runs for each header line; a line without a max-age leaves an earlier value in place.
  if (auto age = maxAgeOf(std::string(data, size * count))) fetched.maxAgeSeconds = age;
  return size * count;
}

// Redirects are not followed, libcurl's default, so a 3xx answer counts as a failure like any
// status other than 200.
std::optional<Fetched> fetch(const std::string& url) {
  static std::once_flag curlReady;
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (!curl) return std::nullopt;
  Fetched fetched;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for its timeouts, which is unsuitable in a process with
  // several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
  // Limits the whole transfer. State::find holds its mutex meanwhile, so this also bounds how long
  // one fetch keeps other lookups waiting.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fetched);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, readHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &fetched);
  const CURLcode result = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (result != CURLE_OK || status != 200) {
    log::warning(
        "[Accounts] Could not fetch the Google signing keys from " + url + ": " +
        (result != CURLE_OK ? curl_easy_strerror(result) : "HTTP " + std::to_string(status)));
    return std::nullopt;
  }
  return fetched;
}

std::optional<std::string> bytesMember(const nlohmann::json& jwk, const char* name) {
  const auto found = jwk.find(name);
  if (found == jwk.end() || !found->is_string()) return std::nullopt;
  return base64UrlDecode(found->get<std::string>());
}

PublicKey rsaPublicKey(const std::string& modulus, const std::string& exponent) {
  // BN_bin2bn reads big-endian bytes, the order a JWK uses: the exponent "AQAB" decodes to 01 00
  // 01, which is 65537.
  auto toBn = [](const std::string& bytes) {
    return BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<int>(bytes.size()), nullptr);
  };
  BIGNUM* n = toBn(modulus);
  BIGNUM* e = toBn(exponent);
  OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
  OSSL_PARAM* params = nullptr;
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
  EVP_PKEY* pkey = nullptr;
  // The builder converts the numbers only in OSSL_PARAM_BLD_to_param, so n and e must live until
  // then. Any failing step leaves pkey null, and the frees below accept null.
  if (n && e && builder && context && OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_N, n) &&
      OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_E, e) &&
      (params = OSSL_PARAM_BLD_to_param(builder)) && EVP_PKEY_fromdata_init(context) == 1)
    EVP_PKEY_fromdata(context, &pkey, EVP_PKEY_PUBLIC_KEY, params);
  EVP_PKEY_CTX_free(context);
  OSSL_PARAM_free(params);
  OSSL_PARAM_BLD_free(builder);
  BN_free(n);
  BN_free(e);
  if (pkey && EVP_PKEY_get_bits(pkey) < kMinRsaBits) {
    EVP_PKEY_free(pkey);
    pkey = nullptr;
  }
  // A null pkey gives a pointer that tests false, which parseJwks takes as "skip this key".
  return PublicKey(pkey, EVP_PKEY_free);
}

// The RS256 signing keys of a JWKS document; keys of other kinds or uses are left out.
KeyMap parseJwks(const std::string& body) {
  KeyMap keys;
  // With exceptions off, malformed JSON yields a discarded value, which is not an object, so the
  // result is an empty map.
  const auto jwks = nlohmann::json::parse(body, nullptr, false);
  if (!jwks.is_object() || !jwks.contains("keys") || !jwks["keys"].is_array()) return keys;
  for (const auto& jwk : jwks["keys"]) {
    // The null default makes a missing "kty" compare unequal, and a "kty" of another type does so
    // too instead of throwing.
    if (!jwk.is_object() || jwk.value("kty", nlohmann::json()) != "RSA") continue;
    // "use" and "alg" are optional in a JWK: absent ones pass, present ones must match.
    if (jwk.contains("use") && jwk["use"] != "sig") continue;
    if (jwk.contains("alg") && jwk["alg"] != "RS256") continue;
    const auto kid = jwk.find("kid");
    const auto n = bytesMember(jwk, "n");
    const auto e = bytesMember(jwk, "e");
    if (kid == jwk.end() || !kid->is_string() || !n || !e) continue;
    // When two entries share a key id, the later one wins.
    if (auto key = rsaPublicKey(*n, *e)) keys[kid->get<std::string>()] = std::move(key);
  }
  return keys;
}

bool verifyWith(EVP_PKEY* key, std::string_view data, std::string_view signature) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  // EVP_DigestVerify gives 0 for a wrong signature and may give a negative value for other errors,
  // so only exactly 1 counts as valid. An RSA key's default padding here is PKCS #1 v1.5, which
  // with SHA-256 is RS256.
  const bool ok =
      context && EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key) == 1 &&
      EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()),
                       signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                       data.size()) == 1;
  EVP_MD_CTX_free(context);
  return ok;
}

}  // namespace

// The mutex guards the keys and the times; url and now are set once by the constructor.
struct GoogleKeys::State {
  std::string url;
  Now now;
  std::mutex mutex;
  KeyMap keys;
  bool fetchedOnce = false;
  std::chrono::system_clock::time_point fetchedAt;
  std::chrono::system_clock::time_point expiresAt;

  // Refreshes the cache; keeps the old keys when the provider cannot be reached.
  void refresh() {
    // Set before the attempt, so a failed fetch also counts towards kRefetchInterval. It leaves
    // expiresAt alone, so an expired cache is tried again once the interval has passed.
    fetchedAt = now();
    fetchedOnce = true;
    const auto fetched = fetch(url);
    if (!fetched) return;
    auto parsed = parseJwks(fetched->body);
    if (parsed.empty()) {
      log::warning("[Accounts] The Google signing keys from " + url + " hold no usable key");
      return;
    }
    keys = std::move(parsed);
    expiresAt =
        fetchedAt + std::chrono::seconds(fetched->maxAgeSeconds.value_or(kDefaultMaxAge.count()));
  }

  // The key of this id, fetching the keys first when the cache has expired or lacks it
  // (at most once per kRefetchInterval, so unknown ids cannot flood the provider).
  PublicKey find(const std::string& keyId) {
    // Held through a refresh, so lookups arriving meanwhile wait and use its result instead of
    // each starting a fetch.
    std::lock_guard lock(mutex);
    const auto time = now();
    // After a fetch at second 0, an unknown id at second 3 is answered from the cache, and one at
    // second 5 may fetch again. Expiry obeys the same limit, even with a max-age of 0.
    const bool mayFetch = !fetchedOnce || time - fetchedAt >= kRefetchInterval;
    if (mayFetch && (!fetchedOnce || time >= expiresAt || !keys.contains(keyId))) refresh();
    const auto found = keys.find(keyId);
    return found == keys.end() ? nullptr : found->second;
  }
};

GoogleKeys::GoogleKeys(std::string keysUrl, Now now) : state_(std::make_unique<State>()) {
  state_->url = std::move(keysUrl);
  state_->now = std::move(now);
}

// Defined here because unique_ptr needs the complete State to destroy it.
GoogleKeys::~GoogleKeys() = default;

GoogleKeys::Check GoogleKeys::verifyRs256(const std::string& keyId, std::string_view data,
                                          std::string_view signature) {
  const PublicKey key = state_->find(keyId);
  if (!key) {
    // find has released the mutex, so reading the map needs it again. refresh never stores an
    // empty map, hence an empty one means that no fetch has yet brought a usable key.
    std::lock_guard lock(state_->mutex);
    return state_->keys.empty() ? Check::KeysUnavailable : Check::UnknownKey;
  }
  return verifyWith(key.get(), data, signature) ? Check::Valid : Check::BadSignature;
}

}  // namespace tivrel::server
