/*
 * Reads the JSON body and the access token out of a request, so that route handlers share one way
 * of parsing them.
 */
#include "server/http/http_reply.h"

namespace tivrel::server {

std::optional<nlohmann::json> jsonObjectBody(const http::Request& request,
                                             http::Response& response) {
  auto body = nlohmann::json::parse(request.body, nullptr, /*allow_exceptions=*/false);
  // A failed parse gives a discarded value, which is not an object either, so one check covers
  // both.
  if (!body.is_object()) {
    replyError(response, 400, "the body is not a JSON object");
    return std::nullopt;
  }
  return body;
}

std::string bearerToken(const http::Request& request) {
  static constexpr std::string_view kScheme = "Bearer ";
  const std::string header = request.header("Authorization");
  // The "<=" also turns away a scheme with nothing after it.
  if (header.size() <= kScheme.size() || header.compare(0, kScheme.size(), kScheme) != 0) return {};
  return header.substr(kScheme.size());
}

}  // namespace tivrel::server
