/*
 * Keeps a thread on a database connection of its own and calls wake, on that thread, when a
 * notification arrives. The loop runs listen, which returns on a stop and throws on a failure,
 * after which the loop pauses and connects again. Both waits also poll an eventfd that the
 * destructor writes before joining, so stopping waits for neither a message nor the pause.
 */
#include "server/storage/postgres_listener.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <pqxx/pqxx>
#include <stdexcept>

#include "platform/log.h"

namespace tivrel::server {

namespace {

// Called from within get_notifs. It keeps a reference to wake, which must outlive it.
class Receiver final : public pqxx::notification_receiver {
 public:
  Receiver(pqxx::connection_base& connection, const std::function<void()>& wake)
      : pqxx::notification_receiver(connection, kMessageChannel), wake_(wake) {}
  void operator()(const std::string&, int) override { wake_(); }

 private:
  const std::function<void()>& wake_;
};

constexpr int kReconnectMilliseconds = 1000;

}  // namespace

PostgresListener::PostgresListener(std::string url, std::function<void()> wake)
    : url_(std::move(url)), wake_(std::move(wake)), stopFd_(::eventfd(0, EFD_CLOEXEC)) {
  if (stopFd_ < 0) throw std::runtime_error("cannot make the message listener's stop signal");
  thread_ = std::thread([this] { loop(); });
}

PostgresListener::~PostgresListener() {
  // An eventfd takes eight-byte writes. Nothing here reads the value back, so the descriptor stays
  // readable and a later poll sees the stop too.
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(stopFd_, &one, sizeof one);
  thread_.join();
  ::close(stopFd_);
}

void PostgresListener::loop() {
  while (true) {
    try {
      listen();
      return;
    } catch (const std::exception& failure) {
      log::warning(std::string("[Messages] Not listening for new messages (") + failure.what() +
                   "); trying again");
    }
    // This poll is also the retry delay: it gives 0 after 1000 ms, or more than 0 as soon as the
    // stop is signalled.
    pollfd stop{stopFd_, POLLIN, 0};
    if (::poll(&stop, 1, kReconnectMilliseconds) > 0) return;
  }
}

void PostgresListener::listen() {
  pqxx::connection connection(url_);
  Receiver receiver(connection, wake_);
  // Listening must start before the wake below, or a message appended between the two would go
  // unnoticed.
  connection.get_notifs();  // issues the LISTEN
  wake_();                  // messages appended while nobody listened
  while (true) {
    pollfd watched[] = {{connection.sock(), POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    if (watched[1].revents != 0) return;
    if (watched[0].revents != 0) {
      connection.get_notifs();
      if (!connection.is_open()) throw std::runtime_error("the connection was lost");
    }
  }
}

}  // namespace tivrel::server
