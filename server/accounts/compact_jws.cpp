/*
 * Splits a compact token into decoded parts and joins new ones, leaving signature checks to the
 * caller. A parsed result therefore proves only the form of a token, and its claims count for
 * nothing until the signature has been verified over signingInput.
 */
#include "server/accounts/compact_jws.h"

#include "server/accounts/token_text.h"

namespace tivrel::server {
namespace {

std::optional<nlohmann::json> decodeJsonObject(std::string_view part) {
  const auto bytes = base64UrlDecode(part);
  if (!bytes) return std::nullopt;
  // With exceptions off, bad JSON yields a discarded value, which is_object refuses along with
  // arrays and plain values.
  auto json = nlohmann::json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;
  return json;
}

}  // namespace

std::optional<CompactJws> parseCompactJws(std::string_view token) {
  if (token.empty() || token.size() > kMaxCompactJwsLength) return std::nullopt;
  const auto firstDot = token.find('.');
  if (firstDot == std::string_view::npos) return std::nullopt;
  // Exactly two dots are required: "a.b.c" passes, "a.b" and "a.b.c.d" do not.
  const auto secondDot = token.find('.', firstDot + 1);
  if (secondDot == std::string_view::npos ||
      token.find('.', secondDot + 1) != std::string_view::npos)
    return std::nullopt;
  auto header = decodeJsonObject(token.substr(0, firstDot));
  auto payload = decodeJsonObject(token.substr(firstDot + 1, secondDot - firstDot - 1));
  auto signature = base64UrlDecode(token.substr(secondDot + 1));
  if (!header || !payload || !signature) return std::nullopt;
  // The signed text is copied as received; dumping the JSON again could change spacing or member
  // order and break the signature.
  return CompactJws{std::move(*header), std::move(*payload),
                    std::string(token.substr(0, secondDot)), std::move(*signature)};
}

std::string stringMember(const nlohmann::json& object, const std::string& key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string makeCompactJws(const nlohmann::json& header, const nlohmann::json& payload,
                           const std::function<std::string(std::string_view)>& sign) {
  const std::string signingInput =
      base64UrlEncode(header.dump()) + "." + base64UrlEncode(payload.dump());
  return signingInput + "." + base64UrlEncode(sign(signingInput));
}

}  // namespace tivrel::server
