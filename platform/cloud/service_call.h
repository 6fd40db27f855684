#pragma once
// One exchange with tivrel-server: where it is, how long a request may take, and the reading
// of its JSON answers and error reasons.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/http.h"
#include "platform/task.h"

namespace tivrel::cloud {

using Json = nlohmann::json;

/// Where the service answers ("http://127.0.0.1:<port>", no trailing slash) and its limits.
struct ServiceEndpoint {
  std::string baseUrl;
  http::Timeouts timeouts;
};

/// Why the service refused a request: its JSON "error" text, else the status line.
std::string serviceReason(const http::Response& response);

/// Reads a service answer: the JSON object of a 2xx answer; otherwise the error that
/// callService() fails with.
Result<Json> readServiceAnswer(const Result<http::Response>& answer);

/// Sends a request and reads the JSON object it answers; an error status fails with the
/// service's reason, a body that is not a JSON object with "malformed answer from the service".
Task<Json> callService(http::Request request);

/// The outcome of a call without its answer: done, or the call's error.
Task<void> withoutValue(const Task<Json>& call);

/// A JSON request to the service: method, path under the base URL, optional body and headers.
http::Request serviceRequest(const ServiceEndpoint& endpoint, http::Method method,
                             const std::string& path, const Json& body = nullptr,
                             http::Headers headers = {});

/// A path under the service's base, its segments percent-encoded ("Profiles/a b" keeps the "/").
std::string encodedPath(std::string_view path);

}  // namespace tivrel::cloud
