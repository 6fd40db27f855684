/*
 * Turns JSON into a response body; invalid UTF-8 in a string becomes the replacement character,
 * where dump() would otherwise throw.
 */
#include "server/http/json_reply.h"

namespace tivrel::server {

void replyJson(http::Response& response, int status, const nlohmann::json& body) {
  response.status = status;
  response.setContent(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                      "application/json");
}

void replyError(http::Response& response, int status, std::string_view why) {
  replyJson(response, status, {{"error", why}});
}

}  // namespace tivrel::server
