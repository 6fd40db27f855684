/*
 * Reads the service's event stream on a background thread and passes its notifications to deliver.
 * The first subscription starts the thread, where receive alternates between receiveOnce and
 * waitBeforeRetry and carries the last event id from one connection to the next. stopping_,
 * guarded by mutex_, ends that loop: stop sets it and wakes a pause, and the destructor then joins
 * the thread.
 */
#include "platform/cloud/cloud_push.h"

#include "platform/cloud/sse_parser.h"
#include "platform/log.h"

namespace tivrel::cloud {

CloudPush::CloudPush(ServiceEndpoint endpoint, Backoff backoff)
    : endpoint_(std::move(endpoint)), backoff_(backoff) {}

CloudPush::~CloudPush() {
  stop();
  if (thread_.joinable()) thread_.join();
}

void CloudPush::stop() {
  {
    // Without the lock, the notification could fall between the waiting thread's check and its
    // sleep, and the pause would run its full length.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
}

int CloudPush::subscribe(Handler handler) {
  const int id = nextId_++;
  (*handlers_)[id] = std::move(handler);
  // Later subscriptions share the running thread, which goes on even when all handlers have been
  // removed.
  if (!thread_.joinable()) thread_ = std::thread([this] { receive(); });
  return id;
}

void CloudPush::unsubscribe(int id) { handlers_->erase(id); }

void CloudPush::receive() {
  std::string lastEventId;
  auto pause = backoff_.first;
  while (true) {
    if (receiveOnce(lastEventId)) pause = backoff_.first;
    if (!waitBeforeRetry(pause)) return;
    // With the default limits, repeated failures wait 1, 2, 4, 8, 16, 32 and then 60 seconds; a
    // stream that opened starts again at 1.
    pause = std::min(pause * 2, backoff_.longest);
  }
}

// Holds the stream open until it ends; true when it was open (a 2xx answer).
bool CloudPush::receiveOnce(std::string& lastEventId) {
  http::Request request{http::Method::Get,
                        endpoint_.baseUrl + "/v1/messages/stream",
                        {{"Accept", "text/event-stream"}},
                        {},
                        {endpoint_.timeouts.connect, std::chrono::milliseconds(0)}};
  if (!lastEventId.empty()) request.headers.emplace_back("Last-Event-ID", lastEventId);
  SseParser parser;
  bool announced = false;
  const auto status = http::receiveStream(request, [&](std::string_view piece) {
    if (!announced && !piece.empty()) {
      log::info("Push messages: connected");
      announced = true;
    }
    for (const auto& event : parser.feed(piece)) {
      // Kept for events of other types too, so a reconnection names the last event seen.
      lastEventId = event.lastId;
      if (event.type == "notification") deliver(event.data);
    }
    std::lock_guard lock(mutex_);
    return !stopping_;
  });
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return true;
  }
  if (!status) {
    log::warning("Push messages: connection lost: " + status.error().message);
    return false;
  }
  if (status.value() < 200 || status.value() >= 300) {
    log::warning("Push messages: the service answered " + std::to_string(status.value()));
    return false;
  }
  log::info("Push messages: the service closed the stream");
  return true;
}

// False when the client is being destroyed.
bool CloudPush::waitBeforeRetry(std::chrono::milliseconds pause) {
  std::unique_lock lock(mutex_);
  // The flag is checked before sleeping, so an earlier stop returns at once.
  return !wake_.wait_for(lock, pause, [this] { return stopping_; });
}

}  // namespace tivrel::cloud
