#pragma once
// Text forms of secrets: URL-safe random tokens, base64url, SHA-256 digests and a comparison
// that takes the same time whatever the inputs share.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tivrel::server {

/// Base64url without padding, as used in compact JWS and in URLs.
std::string base64UrlEncode(std::string_view bytes);
/// The bytes of a base64url text (padding optional); none when it is not base64url.
std::optional<std::string> base64UrlDecode(std::string_view text);
/// byteCount cryptographically random bytes, base64url-encoded.
std::string randomUrlSafeToken(std::size_t byteCount);
/// The SHA-256 digest of the bytes as 64 lowercase hexadecimal digits.
std::string sha256Hex(std::string_view bytes);
/// Whether two texts are equal, in time that depends only on their lengths.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace tivrel::server
