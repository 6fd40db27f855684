/*
 * Writes JSON answers and refusals, and reads the JSON object body and bearer token that route
 * handlers need.
 */
#include "server/accounts/http_reply.h"

namespace tivrel::server {

void replyJson(httplib::Response& response, int status, const nlohmann::json& body) {
  response.status = status;
  // Invalid UTF-8 in a string becomes the replacement character; the default error handler would
  // throw instead.
  response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                       "application/json");
}

void replyError(httplib::Response& response, int status, std::string_view why) {
  replyJson(response, status, {{"error", why}});
}

std::optional<nlohmann::json> jsonObjectBody(const httplib::Request& request,
                                             httplib::Response& response, std::size_t maxBytes) {
  if (request.body.size() > maxBytes) {
    replyError(response, 413, "the body is larger than " + std::to_string(maxBytes) + " bytes");
    return std::nullopt;
  }
  // Malformed JSON gives a discarded value instead of an exception, so it fails the object test
  // below like an array or a number does.
  auto body = nlohmann::json::parse(request.body, nullptr, /*allow_exceptions=*/false);
  if (!body.is_object()) {
    replyError(response, 400, "the body is not a JSON object");
    return std::nullopt;
  }
  return body;
}

std::string bearerToken(const httplib::Request& request) {
  static constexpr std::string_view kScheme = "Bearer ";
  const std::string header = request.get_header_value("Authorization");
  // A header with nothing after "Bearer " also counts as having no token.
  if (header.size() <= kScheme.size() || header.compare(0, kScheme.size(), kScheme) != 0) return {};
  return header.substr(kScheme.size());
}

}  // namespace tivrel::server
