#pragma once
// The real tivrel-server, started in the test process on 127.0.0.1 (an ephemeral port) with
// SQLite in a temporary folder, and temporary folders for the clients' data.
#include <functional>
#include <memory>
#include <string>

#include "server/server.h"
#include "tests/desktop/temp_dir.h"

namespace tivrel::testing {

class RunningService {
 public:
  /// Starts the server, with whatever settings adjust changes; throws when it cannot.
  explicit RunningService(const std::function<void(server::ServerConfig&)>& adjust = nullptr);
  ~RunningService();
  /// "http://127.0.0.1:<port>".
  std::string baseUrl() const { return server_->baseUrl(); }
  /// The server's data folder (its SQLite file is there).
  std::string dataDir() const { return dataDir_.path().string(); }

 private:
  TempDir dataDir_;
  std::unique_ptr<server::Server> server_;
};

}  // namespace tivrel::testing
