// GET /v1/health: the game's start-up check. "ok" only when storage answers.
#include "platform/log.h"
#include "server/http/http_reply.h"
#include "server/http/router.h"
#include "server/service_context.h"

namespace tivrel::server {

void registerHealthRoutes(http::Router& router, ServiceContext& context) {
  router.get("/v1/health", [&context](const http::Request&, http::Response& response) {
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
