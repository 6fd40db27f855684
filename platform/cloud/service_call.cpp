/*
 * Builds requests to the service and turns its replies into a JSON object or an error. A request
 * from serviceRequest goes through callService, which awaits the transport and hands the outcome
 * to readServiceAnswer. Transport failures pass through unchanged, refused requests carry the text
 * found by serviceReason, and withoutValue reduces a finished call to success or failure.
 */
#include "platform/cloud/service_call.h"

namespace tivrel::cloud {

std::string serviceReason(const http::Response& response) {
  const Json body = Json::parse(response.body, nullptr, false);
  if (body.is_object()) {
    const auto error = body.find("error");
    // An empty "error" text counts as absent, so the caller gets the status line instead of a
    // blank reason.
    if (error != body.end() && error->is_string() && !error->get<std::string>().empty())
      return error->get<std::string>();
  }
  return response.statusText();
}

Result<Json> readServiceAnswer(const Result<http::Response>& answer) {
  if (!answer) return answer.error();
  const auto& response = answer.value();
  if (!response.ok()) return Error{serviceReason(response)};
  // With exceptions turned off, unparsable text gives a discarded value, which is not an object
  // and so fails the next check.
  Json body = Json::parse(response.body, nullptr, false);
  if (!body.is_object()) return Error{"malformed answer from the service"};
  return body;
}

Task<Json> callService(http::Request request) {
  co_return readServiceAnswer(co_await http::send(std::move(request)));
}

Task<void> withoutValue(const Task<Json>& call) {
  Promise<void> done;
  call.then([done](const Result<Json>& answer) {
    if (answer) {
      done.resolve();
    } else {
      done.reject(answer.error().message);
    }
  });
  return done.task();
}

http::Request serviceRequest(const ServiceEndpoint& endpoint, http::Method method,
                             const std::string& path, const Json& body, http::Headers headers) {
  http::Request request{method, endpoint.baseUrl + path, std::move(headers), {}, endpoint.timeouts};
  // A null body sends no content and no Content-Type; an empty JSON object still sends "{}".
  if (!body.is_null()) {
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = body.dump();
  }
  return request;
}

std::string encodedPath(std::string_view path) {
  std::string out;
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    // Each segment is encoded alone so that the separators survive: "Profiles/a b" is encoded as
    // "Profiles" and "a b". For the last segment npos serves as the length and takes the rest.
    out += http::percentEncode(
        path.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) return out;
    out += '/';
    start = slash + 1;
  }
}

}  // namespace tivrel::cloud
