#pragma once
// The push-message client of tivrel-server: one thread keeps the service's message stream
// open, opening it again after a pause that doubles up to a limit while it keeps failing,
// and hands each notification to the main thread.
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/cloud/service_call.h"
#include "platform/push.h"

namespace tivrel::cloud {

class CloudPush : public Push {
 public:
  /// Pauses between attempts to open the stream.
  struct Backoff {
    std::chrono::milliseconds first{1000};
    std::chrono::milliseconds longest{60'000};
  };
  /// A client of the service at endpoint; the stream opens at the first subscription.
  explicit CloudPush(ServiceEndpoint endpoint, Backoff backoff);
  explicit CloudPush(ServiceEndpoint endpoint) : CloudPush(std::move(endpoint), Backoff{}) {}
  /// Closes the stream and waits for its thread.
  ~CloudPush() override;
  /// Asks the stream's thread to end without waiting for it: it ends when the stream's next
  /// piece comes, or at once when the program closes its connections.
  void stop();

  int subscribe(Handler handler) override;
  void unsubscribe(int id) override;

 private:
  using Handlers = std::map<int, Handler>;
  void receive();
  bool receiveOnce(std::string& lastEventId);
  void deliver(const std::string& data);
  bool waitBeforeRetry(std::chrono::milliseconds pause);

  ServiceEndpoint endpoint_;
  Backoff backoff_;
  std::shared_ptr<Handlers> handlers_ = std::make_shared<Handlers>();  // main thread only
  int nextId_ = 1;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tivrel::cloud
