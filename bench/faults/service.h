#pragma once
// One tivrel-server of a trial: run as `serve` on a fixed port of 127.0.0.1 over SQLite in the
// trial's folder (or a PostgreSQL schema of the trial's own), killed and restarted on the same
// data, and read through its admin commands straight from the storage.
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "bench/faults/child.h"

namespace tivrel::faults {

class Service {
 public:
  /// `postgresUrl` empty: SQLite in `dataDir`; else a schema named `schema` is made there.
  Service(std::string program, std::string dataDir, std::string wordsFile,
          const std::string& postgresUrl, const std::string& schema);
  ~Service();

  /// Runs an admin command on the storage; its standard output, or nothing when it failed.
  std::optional<std::string> admin(std::vector<std::string> args) const;
  /// A stored document's fields, or nothing when absent or unreadable.
  std::optional<nlohmann::json> show(const std::string& collection, const std::string& id) const;

  /// Starts `serve` and waits until it listens: on an ephemeral port the first time, on the
  /// same port again after that (a new one only when that port stays taken); false when it did
  /// not listen within 20 s.
  bool start();
  /// kill -9 of the running service; safe from another thread.
  void kill();
  int port() const { return port_; }
  /// Why the storage could not be set up, or "".
  const std::string& problem() const { return problem_; }

 private:
  std::vector<std::string> storageArgs() const;
  bool startOnce();

  std::string program_, dataDir_, wordsFile_, databaseUrl_, adminUrl_, schema_, problem_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::unique_ptr<Child> running_;
};

}  // namespace tivrel::faults
