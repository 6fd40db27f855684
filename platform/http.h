#pragma once
// HTTP requests. Each request runs off the main thread and its task resumes the waiting code
// on the main thread. A task fails only when no answer arrived (no connection, a timeout, a
// dropped connection), with the transport's reason; an answer with an error status completes
// the task, and its status and body say what went wrong.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/task.h"

namespace tivrel::http {

/// Header names and values, in the order sent or received.
using Headers = std::vector<std::pair<std::string, std::string>>;

enum class Method { Get, Post, Put, Patch, Delete };

/// How long a request may take; zero means no limit.
struct Timeouts {
  /// Until the connection is open.
  std::chrono::milliseconds connect{10'000};
  /// For the whole exchange.
  std::chrono::milliseconds total{30'000};
};

struct Request {
  Method method = Method::Get;
  /// The absolute URL.
  std::string url;
  Headers headers;
  /// Sent as is; its type belongs in a "Content-Type" header.
  std::string body;
  Timeouts timeouts;
};

struct Response {
  /// The HTTP status code.
  int status = 0;
  /// The status line's reason phrase ("Internal Server Error"); may be empty.
  std::string reason;
  Headers headers;
  std::string body;

  /// True for 2xx statuses.
  bool ok() const { return status >= 200 && status < 300; }
  /// The first header of this name (case-insensitive), or "" when absent.
  std::string header(std::string_view name) const;
  /// "HTTP <status> <reason>", the error text of an answer that is not ok().
  std::string statusText() const;
};

/// Sends a request on a worker thread; the task resumes on the main thread.
Task<Response> send(Request request);

/// A plain GET.
Task<Response> get(std::string url, Headers headers = {});
/// Fetches the bytes at a URL (a picture), as a plain GET.
Task<Response> download(std::string url);
/// POSTs a URL-encoded form (application/x-www-form-urlencoded, UTF-8), fields in order.
Task<Response> postForm(std::string url,
                        const std::vector<std::pair<std::string, std::string>>& fields,
                        Headers headers = {}, Timeouts timeouts = {});
/// Sends a JSON text as the body (application/json) with this method.
Task<Response> sendJson(Method method, std::string url, std::string json, Headers headers = {});
/// PUTs bytes with their content type.
Task<Response> putBytes(std::string url, std::string bytes, std::string contentType,
                        Headers headers = {});

/// For the program's end: closes every connection of the process's requests and streams at
/// once. Idle connections kept for reuse end, so a peer waiting on them stops waiting (a
/// server's keep-alive); a request or stream still running fails with a transport error
/// (it is not tried again). Requests sent later open new connections.
void closeConnections();

/// The form encoding of fields: name=value pairs joined by "&", percent-encoded.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);
/// Percent-encodes everything but unreserved characters (letters, digits, "-._~").
std::string percentEncode(std::string_view text);

/// Receives a long answer piece by piece on the calling thread (a blocking call, for a thread
/// of the caller's own such as a message stream). onData gets each piece of the body of a 2xx
/// answer, or an empty piece now and then while the peer is silent; returning false ends the
/// transfer. Completes with the status when the peer ends the answer or onData stops it, or
/// with the transport's error.
Result<int> receiveStream(const Request& request,
                          const std::function<bool(std::string_view)>& onData);

}  // namespace tivrel::http
