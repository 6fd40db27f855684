#pragma once
// Push messages: notifications with a title and a body that the service sends to every
// subscriber. Messages reach the handlers on the main thread; a lost connection is opened
// again after a growing pause.
#include <functional>
#include <string>

namespace tivrel {

/// The notification part of a push message.
struct PushMessage {
  std::string title;
  std::string body;
};

class Push {
 public:
  using Handler = std::function<void(const PushMessage&)>;
  virtual ~Push() = default;
  /// Calls handler with every message received from now on; returns the subscription's id.
  virtual int subscribe(Handler handler) = 0;
  /// Ends a subscription; its handler is not called again.
  virtual void unsubscribe(int id) = 0;
};

}  // namespace tivrel
