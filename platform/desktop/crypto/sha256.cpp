// SHA-256 through OpenSSL's digest interface.
#include <openssl/evp.h>

#include <stdexcept>

#include "platform/crypto.h"

namespace tivrel::crypto {

// Throws when OpenSSL reports a failure or a length other than the array's, so the zero-filled
// digest is not handed back as if it were a result.
Sha256Digest sha256(std::string_view bytes) {
  Sha256Digest digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != digest.size()) {
    throw std::runtime_error("SHA-256 digest failed");
  }
  return digest;
}

// Writes two lowercase digits per byte, the high half first, so 0xAF becomes "af". An exception
// from sha256 passes through.
std::string sha256Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(64);
  for (const std::uint8_t byte : sha256(bytes)) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0f]);
  }
  return hex;
}

}  // namespace tivrel::crypto
