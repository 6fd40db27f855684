#pragma once
// JSON answers and the "{"error": why}" form of a refusal, shared by the transport and routes.
#include <nlohmann/json.hpp>
#include <string_view>

#include "server/http/response.h"

namespace tivrel::server {

/// Answers this JSON with this status.
void replyJson(http::Response& response, int status, const nlohmann::json& body);
/// Answers {"error": why} with this status.
void replyError(http::Response& response, int status, std::string_view why);

}  // namespace tivrel::server
