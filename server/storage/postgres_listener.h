#pragma once
// Wakes this instance when any instance on the same PostgreSQL database appends a message:
// a connection of its own LISTENs on the message channel, and appends NOTIFY it in their
// transaction (delivered at commit). A lost connection is made again after a second, with a
// wake so that messages appended meanwhile are read.
#include <functional>
#include <string>
#include <thread>

#include "server/storage/storage.h"

namespace tivrel::server {

/// The channel that appends notify and listeners listen on.
inline constexpr const char* kMessageChannel = "tivrel_messages";

class PostgresListener final : public MessageWatch {
 public:
  PostgresListener(std::string url, std::function<void()> wake);
  ~PostgresListener() override;
  PostgresListener(const PostgresListener&) = delete;
  PostgresListener& operator=(const PostgresListener&) = delete;

 private:
  void loop();
  // Listens on one connection until it is lost (throws) or the watch stops (returns).
  void listen();

  std::string url_;
  std::function<void()> wake_;
  int stopFd_;  // readable once the watch stops
  std::thread thread_;
};

}  // namespace tivrel::server
