/*
 * Produces URL-safe random text and compares secret texts through OpenSSL's constant-time memory
 * comparison.
 */
#include "server/accounts/token_text.h"

#include <openssl/crypto.h>

namespace tivrel::server {

std::string randomUrlSafeToken(std::size_t byteCount) {
  const std::vector<std::uint8_t> bytes = crypto::randomBytes(byteCount);
  return crypto::base64UrlEncode(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp reads a.size() bytes from both sides, so the lengths must match first.
  if (a.size() != b.size()) return false;
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace tivrel::server
