#pragma once
// Base64url without padding: the encoding of PKCE challenges and of ID-token parts.
#include <optional>
#include <string>
#include <string_view>

namespace tivrel::desktop {

/// The base64url form of the bytes, without padding.
std::string base64UrlEncode(std::string_view bytes);
/// The bytes of a base64url text (padding optional); none when it is not base64url.
std::optional<std::string> base64UrlDecode(std::string_view text);

}  // namespace tivrel::desktop
