#pragma once
// tivrel-server as a library: the game embeds it (SQLite in the data folder, 127.0.0.1 on an
// ephemeral port) and the thin main in server/main.cpp serves it to many players.
#include <memory>
#include <string>
#include <vector>

#include "server/own_files.h"
#include "server/server_config.h"

namespace tivrel::server {

class Server {
 public:
  explicit Server(ServerConfig config);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  /// Opens storage, starts the daily-word schedule and listens; false (and a log line) on failure.
  bool start();
  /// Stops listening and the schedule; closes idle connections and message streams at once and
  /// lets answers being made or written finish.
  void stop();
  /// The port listened on (the ephemeral one when 0 was asked).
  int port() const;
  /// "http://host:port".
  std::string baseUrl() const;
  /// The damaged files of its own that start() found (kept aside and replaced when the
  /// configuration allows repair).
  const std::vector<DamagedOwnFile>& damagedFiles() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tivrel::server
