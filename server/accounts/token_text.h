#pragma once
// Text forms of secrets: URL-safe random tokens and a comparison that takes the same time
// whatever the inputs share (base64url and SHA-256 come from platform/crypto.h).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto.h"

namespace tivrel::server {

using crypto::base64UrlDecode;
using crypto::base64UrlEncode;
using crypto::sha256Hex;

/// byteCount cryptographically random bytes, base64url-encoded.
std::string randomUrlSafeToken(std::size_t byteCount);
/// Whether two texts are equal, in time that depends only on their lengths.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace tivrel::server
