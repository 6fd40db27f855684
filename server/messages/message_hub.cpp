/*
 * Runs one thread that sleeps until the storage reports appended messages, reads those after the
 * last id it saw and copies them into each subscriber's queue. A stream is told through its wake
 * function and empties its queue with take(). One mutex guards the subscriber set, the queues, the
 * wakes and both flags; wakes are called with it held, so a wake that called back into the hub
 * would deadlock. stop() raises a flag that take() reports, then joins the thread.
 */
#include "server/messages/message_hub.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <set>
#include <thread>

#include "platform/log.h"

namespace tivrel::server {

namespace {
// A bound on one read of the log; more messages than this between two reads would mean an
// admin flooding the log, and only the newest are fanned out.
constexpr std::size_t kMaxMessagesPerRead = 1000;
}  // namespace

// Shared by the hub, its thread and each subscription, so a subscription that outlives the hub can
// still lock the mutex and remove itself. The storage is only referenced and must outlive the
// thread.
struct MessageHub::State {
  Storage& storage;
  Timing timing;
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::set<Subscription*> subscribers;
  bool stopped = false;
  bool woken = true;  // the first pass reads what came before the watch began
  std::thread fanOut;

  State(Storage& storage, Timing timing) : storage(storage), timing(timing) {}
  void run(std::int64_t lastSeen);
};

class MessageHub::Subscription {
 public:
  explicit Subscription(std::shared_ptr<State> state) : state_(std::move(state)) {}
  ~Subscription() {
    // The set holds bare pointers, and run() walks it under this mutex, so no subscriber can
    // vanish in the middle of a pass.
    std::lock_guard lock(state_->mutex);
    state_->subscribers.erase(this);
  }
  std::deque<StoredMessage> queue;  // guarded by the hub's mutex
  std::function<void()> wake;       // guarded by the hub's mutex

 private:
  std::shared_ptr<State> state_;
};

void MessageHub::State::run(std::int64_t lastSeen) {
  std::unique_ptr<MessageWatch> watch;
  try {
    watch = storage.watchMessages([this] {
      {
        std::lock_guard lock(mutex);
        woken = true;
      }
      changed.notify_all();
    });
  } catch (const std::exception& error) {
    log::error(std::string("[Messages] Cannot watch the message log: ") + error.what());
  }
  std::unique_lock lock(mutex);
  while (true) {
    changed.wait(lock, [this] { return stopped || woken; });
    if (stopped) break;
    // Cleared before the read: an append reported while the read is under way sets it again and
    // causes another pass.
    woken = false;
    // Released during the read, so subscribe() and take() do not wait for the storage.
    lock.unlock();
    std::vector<StoredMessage> fresh;
    try {
      fresh = storage.messagesAfter(lastSeen, kMaxMessagesPerRead);
    } catch (const std::exception& error) {
      log::warning(std::string("[Messages] Could not read the message log: ") + error.what());
    }
    lock.lock();
    // A failed read also ends up here; lastSeen stays put, so the next wake asks for the same
    // messages again.
    if (fresh.empty()) continue;
    // Relies on ascending ids: after 7, a read of 8, 9 and 10 moves the mark to 10.
    lastSeen = fresh.back().id;
    for (Subscription* subscriber : subscribers) {
      subscriber->queue.insert(subscriber->queue.end(), fresh.begin(), fresh.end());
      if (subscriber->wake) subscriber->wake();
    }
  }
  lock.unlock();  // the watch's thread may be waking this hub as it ends
  watch.reset();
}

MessageHub::MessageHub(Storage& storage, Timing timing)
    : state_(std::make_shared<State>(storage, timing)) {}
MessageHub::MessageHub(Storage& storage) : MessageHub(storage, Timing{}) {}

MessageHub::~MessageHub() { stop(); }

void MessageHub::start() {
  std::int64_t lastSeen = 0;
  try {
    // Read before the thread exists, so a message appended while the watch is being set up has a
    // higher id and is found by the first pass.
    lastSeen = state_->storage.lastMessageId();
  } catch (const std::exception& error) {
    log::warning(std::string("[Messages] Could not read the message log: ") + error.what());
  }
  std::lock_guard lock(state_->mutex);
  if (state_->fanOut.joinable() || state_->stopped) return;
  state_->fanOut = std::thread([state = state_, lastSeen] { state->run(lastSeen); });
}

void MessageHub::stop() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
    for (Subscription* subscriber : state_->subscribers)
      if (subscriber->wake) subscriber->wake();
  }
  state_->changed.notify_all();
  // Joined without the mutex, which run() needs to see the flag. After a first stop(), or without
  // a start(), there is nothing to join.
  if (state_->fanOut.joinable()) state_->fanOut.join();
}

std::shared_ptr<MessageHub::Subscription> MessageHub::subscribe() {
  // Declared before the lock, so that if the insert throws, the mutex is free again when the
  // destructor locks it.
  auto subscription = std::make_shared<Subscription>(state_);
  std::lock_guard lock(state_->mutex);
  state_->subscribers.insert(subscription.get());
  return subscription;
}

std::size_t MessageHub::subscriberCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->subscribers.size();
}

std::chrono::milliseconds MessageHub::heartbeat() const { return state_->timing.heartbeat; }

void MessageHub::watch(Subscription& subscription, std::function<void()> wake) {
  std::lock_guard lock(state_->mutex);
  subscription.wake = std::move(wake);
  // Messages may have been queued between subscribe() and this call, when there was no wake to
  // announce them.
  if (state_->stopped || !subscription.queue.empty()) subscription.wake();
}

MessageHub::Delivery MessageHub::take(Subscription& subscription) {
  std::lock_guard lock(state_->mutex);
  Delivery delivery;
  delivery.stopped = state_->stopped;
  delivery.messages.assign(subscription.queue.begin(), subscription.queue.end());
  subscription.queue.clear();
  return delivery;
}

void MessageHub::deliver(Subscription& subscription, std::vector<StoredMessage> messages) {
  std::lock_guard lock(state_->mutex);
  // Missed messages go in front because a stream skips ids not above the last one sent. With 12
  // and 13 queued and 10, 11, 12 missed, the queue becomes 10, 11, 12, 12, 13 and only the second
  // 12 is skipped; at the back, 10 and 11 would be lost.
  subscription.queue.insert(subscription.queue.begin(), messages.begin(), messages.end());
  if (subscription.wake && !subscription.queue.empty()) subscription.wake();
}

}  // namespace tivrel::server
