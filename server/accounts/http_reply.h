#pragma once
// Small helpers shared by the accounts, files and messages routes: JSON answers, the
// "{"error": why}" form of a refusal, a size-limited JSON object body and the bearer token.
#include <httplib.h>

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tivrel::server {

/// Answers this JSON with this status.
void replyJson(httplib::Response& response, int status, const nlohmann::json& body);
/// Answers {"error": why} with this status.
void replyError(httplib::Response& response, int status, std::string_view why);
/// The request's body as a JSON object of at most maxBytes; otherwise none, having answered
/// 413 or 400 with the reason.
std::optional<nlohmann::json> jsonObjectBody(const httplib::Request& request,
                                             httplib::Response& response, std::size_t maxBytes);
/// The token of an "Authorization: Bearer <token>" header, "" when there is none.
std::string bearerToken(const httplib::Request& request);

}  // namespace tivrel::server
