// GET /v1/health: the game's start-up check. "ok" only when storage answers.
#include <httplib.h>

#include "platform/log.h"
#include "server/accounts/http_reply.h"
#include "server/service_context.h"

namespace tivrel::server {

void registerHealthRoutes(httplib::Server& http, ServiceContext& context) {
  http.Get("/v1/health", [&context](const httplib::Request&, httplib::Response& response) {
    try {
      context.storage.lastMessageId();
      replyJson(response, 200, {{"status", "ok"}});
    } catch (const std::exception& failure) {
      log::error(std::string("[Health] storage does not answer: ") + failure.what());
      replyJson(response, 503, {{"status", "unavailable"}});
    }
  });
}

}  // namespace tivrel::server
