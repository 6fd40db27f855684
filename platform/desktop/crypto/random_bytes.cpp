// Random bytes from OpenSSL's cryptographically secure generator.
#include <openssl/rand.h>

#include <climits>
#include <stdexcept>

#include "platform/crypto.h"

namespace tivrel::crypto {

// A count of 0 gives an empty vector without calling RAND_bytes. That function takes an int
// length, so a count above INT_MAX throws instead of being cut down by the cast.
std::vector<std::uint8_t> randomBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  if (count > static_cast<std::size_t>(INT_MAX) ||
      (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)) {
    throw std::runtime_error("the system's random source failed");
  }
  return bytes;
}

}  // namespace tivrel::crypto
