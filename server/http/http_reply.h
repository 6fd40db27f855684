#pragma once
// Small helpers shared by the accounts, files and messages routes: JSON answers, the
// "{"error": why}" form of a refusal, a JSON object body and the bearer token.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/http/json_reply.h"
#include "server/http/request.h"

namespace tivrel::server {

/// The request's body as a JSON object (its size is the route's limit); otherwise none,
/// having answered 400 with the reason.
std::optional<nlohmann::json> jsonObjectBody(const http::Request& request,
                                             http::Response& response);
/// The token of an "Authorization: Bearer <token>" header, "" when there is none.
std::string bearerToken(const http::Request& request);

}  // namespace tivrel::server
