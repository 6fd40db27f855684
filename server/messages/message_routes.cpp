// GET /v1/messages/stream: push messages as server-sent events, written on the transport's
// event loop. Open streams are limited per client address and per signed-in player, so one
// client cannot take the streams of others.
#include <charconv>

#include "server/http/http_reply.h"
#include "server/http/keyed_limit.h"
#include "server/http/router.h"
#include "server/messages/message_hub.h"
#include "server/service_context.h"

namespace tivrel::server {
namespace {

// A reconnecting client is sent at most this many of the messages it missed.
constexpr std::size_t kMaxMissedMessages = 100;
// When a refused client may try again.
constexpr const char* kRetryAfterSeconds = "5";

std::string notificationEvent(const StoredMessage& message) {
  const nlohmann::json data = {{"title", message.title}, {"body", message.body}};
  return "id: " + std::to_string(message.id) + "\nevent: notification\ndata: " +
         data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n\n";
}

// The id of the last event a reconnecting client saw ("Last-Event-ID"), or none.
std::optional<std::int64_t> lastEventId(const http::Request& request) {
  const std::string header = request.header("Last-Event-ID");
  std::int64_t id = 0;
  const auto [end, error] = std::from_chars(header.data(), header.data() + header.size(), id);
  if (header.empty() || error != std::errc() || end != header.data() + header.size() || id < 0)
    return std::nullopt;
  return id;
}

// One subscriber's stream: the greeting, then its messages, a heartbeat after each silence.
class MessageStream : public http::EventStream {
 public:
  MessageStream(MessageHub& hub, std::vector<std::shared_ptr<void>> places)
      : hub_(hub), subscription_(hub.subscribe()), places_(std::move(places)) {}

  MessageHub::Subscription& subscription() { return *subscription_; }

  void open(std::function<void()> wake) override { hub_.watch(*subscription_, std::move(wake)); }

  std::optional<std::string> next(bool heartbeatDue) override {
    if (!greeted_) {
      greeted_ = true;
      return ": subscribed\n\n";  // tells the client at once that it is subscribed
    }
    const auto delivery = hub_.take(*subscription_);
    if (delivery.stopped) return std::nullopt;
    std::string text;
    for (const auto& message : delivery.messages) {
      if (message.id <= lastSent_) continue;  // already sent as a missed message
      lastSent_ = message.id;
      text += notificationEvent(message);
    }
    if (text.empty() && heartbeatDue) text = ": heartbeat\n\n";
    return text;
  }

  std::chrono::milliseconds heartbeat() const override { return hub_.heartbeat(); }

 private:
  MessageHub& hub_;
  std::shared_ptr<MessageHub::Subscription> subscription_;  // leaves the hub with the stream
  std::vector<std::shared_ptr<void>> places_;               // in the stream limits
  std::int64_t lastSent_ = 0;
  bool greeted_ = false;
};

// The stream limits of one server: per client address and per signed-in player.
struct StreamLimits {
  explicit StreamLimits(const ServerConfig& config)
      : perAddress(static_cast<std::size_t>(config.maxStreamsPerAddress)),
        perPlayer(static_cast<std::size_t>(config.maxStreamsPerPlayer)) {}
  http::KeyedLimit perAddress;
  http::KeyedLimit perPlayer;
};

// The places a new stream takes; none, having answered 429, when the caller has no more.
std::optional<std::vector<std::shared_ptr<void>>> takePlaces(StreamLimits& limits,
                                                             const ServiceContext& context,
                                                             const http::Request& request,
                                                             http::Response& response) {
  std::vector<std::shared_ptr<void>> places{limits.perAddress.take(request.remoteAddress)};
  const char* refusal = places.back() ? nullptr : "too many open message streams from this address";
  if (!refusal) {
    if (const auto caller = context.caller(request)) {
      places.push_back(limits.perPlayer.take(caller->uid));
      if (!places.back()) refusal = "too many open message streams of this player";
    }
  }
  if (!refusal) return places;
  replyError(response, 429, refusal);
  response.setHeader("Retry-After", kRetryAfterSeconds);
  return std::nullopt;
}

}  // namespace

void registerMessageRoutes(http::Router& router, ServiceContext& context) {
  auto limits = std::make_shared<StreamLimits>(context.config);
  router.get("/v1/messages/stream",
             [&context, limits](const http::Request& request, http::Response& response) {
               if (!context.messages) {
                 replyError(response, 503, "push messages are not running");
                 return;
               }
               auto places = takePlaces(*limits, context, request, response);
               if (!places) return;
               auto stream = std::make_shared<MessageStream>(*context.messages, std::move(*places));
               if (const auto seen = lastEventId(request)) {
                 context.messages->deliver(stream->subscription(), context.storage.messagesAfter(
                                                                       *seen, kMaxMissedMessages));
               }
               response.setHeader("Cache-Control", "no-cache");
               response.contentType = "text/event-stream";
               response.stream = std::move(stream);
             });
}

}  // namespace tivrel::server
