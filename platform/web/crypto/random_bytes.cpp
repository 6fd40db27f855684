// Random bytes from the browser's cryptographic generator (getentropy is crypto.getRandomValues).
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "platform/crypto.h"

namespace tivrel::crypto {

std::vector<std::uint8_t> randomBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  constexpr std::size_t kMaxPerCall = 256;  // getentropy's limit
  for (std::size_t done = 0; done < count; done += kMaxPerCall) {
    const std::size_t part = std::min(kMaxPerCall, count - done);
    if (getentropy(bytes.data() + done, part) != 0)
      throw std::runtime_error("no random bytes from the browser");
  }
  return bytes;
}

}  // namespace tivrel::crypto
