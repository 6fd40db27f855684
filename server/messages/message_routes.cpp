// GET /v1/messages/stream: push messages as server-sent events.
#include <httplib.h>

#include <algorithm>
#include <charconv>

#include "server/accounts/http_reply.h"
#include "server/messages/message_hub.h"
#include "server/service_context.h"

namespace tivrel::server {
namespace {

// A reconnecting client is sent at most this many of the messages it missed.
constexpr std::size_t kMaxMissedMessages = 100;

// Each open stream holds one request thread; at most half of them may, so that streams
// never starve the other routes.
std::size_t maxSubscribers(const ServerConfig& config) {
  return static_cast<std::size_t>(std::max(1, config.httpThreads / 2));
}

std::string notificationEvent(const StoredMessage& message) {
  const nlohmann::json data = {{"title", message.title}, {"body", message.body}};
  return "id: " + std::to_string(message.id) + "\nevent: notification\ndata: " +
         data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n\n";
}

// The id of the last event a reconnecting client saw ("Last-Event-ID"), or none.
std::optional<std::int64_t> lastEventId(const httplib::Request& request) {
  const std::string header = request.get_header_value("Last-Event-ID");
  std::int64_t id = 0;
  const auto [end, error] = std::from_chars(header.data(), header.data() + header.size(), id);
  if (header.empty() || error != std::errc() || end != header.data() + header.size() || id < 0)
    return std::nullopt;
  return id;
}

// What one stream has sent so far.
struct StreamState {
  std::shared_ptr<MessageHub::Subscription> subscription;
  std::int64_t lastSent = 0;
  bool greeted = false;
};

// Writes the stream's next chunk: the greeting, new messages or a heartbeat; ends the
// stream when the hub stops. False when the client is gone.
bool writeNextChunk(MessageHub& hub, StreamState& stream, httplib::DataSink& sink) {
  std::string chunk;
  if (!stream.greeted) {
    stream.greeted = true;
    chunk = ": subscribed\n\n";  // tells the client at once that it is subscribed
  } else {
    const auto delivery = hub.next(*stream.subscription);
    if (delivery.stopped) {
      sink.done();
      return true;
    }
    for (const auto& message : delivery.messages) {
      if (message.id <= stream.lastSent) continue;  // already sent as a missed message
      stream.lastSent = message.id;
      chunk += notificationEvent(message);
    }
    if (chunk.empty()) chunk = ": heartbeat\n\n";
  }
  return sink.write(chunk.data(), chunk.size());
}

}  // namespace

void registerMessageRoutes(httplib::Server& http, ServiceContext& context) {
  http.Get("/v1/messages/stream",
           [&context](const httplib::Request& request, httplib::Response& response) {
             if (!context.messages) {
               replyError(response, 503, "push messages are not running");
               return;
             }
             MessageHub& hub = *context.messages;
             if (hub.subscriberCount() >= maxSubscribers(context.config)) {
               replyError(response, 503, "too many open message streams; try again later");
               return;
             }
             auto stream = std::make_shared<StreamState>();
             stream->subscription = hub.subscribe();
             if (const auto seen = lastEventId(request)) {
               hub.deliver(*stream->subscription,
                           context.storage.messagesAfter(*seen, kMaxMissedMessages));
             }
             response.set_header("Cache-Control", "no-cache");
             response.set_chunked_content_provider(
                 "text/event-stream",
                 [&hub, stream](std::size_t, httplib::DataSink& sink) {
                   return writeNextChunk(hub, *stream, sink);
                 },
                 // The subscriber leaves the hub as soon as its stream ends.
                 [stream](bool) { stream->subscription.reset(); });
           });
}

}  // namespace tivrel::server
