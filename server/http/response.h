#pragma once
// An answer as the routes make it: a status, headers and a body, or an event stream that the
// transport writes on its event loop for as long as the stream lasts.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tivrel::server::http {

/// The source of a long-lived answer (server-sent events). The transport calls it on its event
/// loop only, so no call may block.
class EventStream {
 public:
  virtual ~EventStream() = default;
  /// Called once before anything is written. `wake` may be called from any thread, at any
  /// time (also after the stream has ended), to say that next() has something to write.
  virtual void open(std::function<void()> wake) = 0;
  /// What to write now ("" when nothing), or none when the stream has ended. heartbeatDue:
  /// heartbeat() has passed since the last write.
  virtual std::optional<std::string> next(bool heartbeatDue) = 0;
  /// The longest silence before next(true) is asked for a heartbeat.
  virtual std::chrono::milliseconds heartbeat() const = 0;
};

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string contentType;
  std::string body;
  /// When set, the answer is this stream (chunked, with contentType) instead of the body.
  std::shared_ptr<EventStream> stream;

  void setContent(std::string content, std::string type) {
    body = std::move(content);
    contentType = std::move(type);
  }
  void setHeader(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
  }
};

}  // namespace tivrel::server::http
