#pragma once
// The fan-out of push messages on one instance: a thread waits for the storage's word that
// messages were appended (on PostgreSQL by any instance), reads the new ones from the shared
// message log and hands them to every stream subscribed here, so a message that an admin
// command appends reaches the subscribers of every instance at once.
//
// The server owns one hub, names it in ServiceContext::messages, calls start() before it
// listens, and calls stop() before it stops listening: stop() ends every open stream at once.
// Streams never wait on the hub: they are woken when there is something to take.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "server/storage/storage.h"

namespace tivrel::server {

class MessageHub {
 public:
  struct Timing {
    std::chrono::milliseconds heartbeat{15000};  ///< longest silence on a stream
  };
  explicit MessageHub(Storage& storage, Timing timing);
  explicit MessageHub(Storage& storage);
  ~MessageHub();
  MessageHub(const MessageHub&) = delete;
  MessageHub& operator=(const MessageHub&) = delete;

  /// Starts watching the log; messages appended from now on are fanned out.
  void start();
  /// Ends every stream and the watching; later subscriptions end at once.
  void stop();

  class Subscription;
  /// A new subscriber's queue; it leaves the hub when the last reference goes.
  std::shared_ptr<Subscription> subscribe();
  /// How many subscribers are open.
  std::size_t subscriberCount() const;

  /// The longest silence on a stream.
  std::chrono::milliseconds heartbeat() const;

  /// What a subscriber has been given since it last asked.
  struct Delivery {
    std::vector<StoredMessage> messages;
    bool stopped = false;  ///< the hub has stopped: end the stream
  };
  /// Calls wake (on the hub's thread, or here at once) whenever the subscriber has messages
  /// to take or the hub stops. wake must not block.
  void watch(Subscription& subscription, std::function<void()> wake);
  /// The subscriber's messages so far; never waits.
  Delivery take(Subscription& subscription);
  /// Queues messages for one subscriber only (a reconnecting client's missed messages).
  void deliver(Subscription& subscription, std::vector<StoredMessage> messages);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tivrel::server
