#pragma once
// Compact JWS ("header.payload.signature", each part base64url): splitting a token into its
// parts, and joining a signed one. Signatures themselves are the caller's key's business.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tivrel::server {

struct CompactJws {
  nlohmann::json header;     ///< the protected header (a JSON object)
  nlohmann::json payload;    ///< the claims (a JSON object)
  std::string signingInput;  ///< "header.payload" as sent: the bytes the signature covers
  std::string signature;     ///< the signature's bytes
};

/// The longest token accepted; anything longer is refused before it is decoded.
inline constexpr std::size_t kMaxCompactJwsLength = 16 * 1024;

/// The parts of a compact JWS whose header and payload are JSON objects; none otherwise.
std::optional<CompactJws> parseCompactJws(std::string_view token);
/// The string member of a JSON object, or "" when it is absent or not a string.
std::string stringMember(const nlohmann::json& object, const std::string& key);
/// A compact JWS of this header and payload, signed by sign(signingInput) -> signature bytes.
std::string makeCompactJws(const nlohmann::json& header, const nlohmann::json& payload,
                           const std::function<std::string(std::string_view)>& sign);

}  // namespace tivrel::server
