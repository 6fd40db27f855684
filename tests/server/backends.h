#pragma once
// The storage back ends the suites run against: SQLite in a temporary folder, and PostgreSQL
// in a schema of its own on the server named by TIVREL_TEST_POSTGRES (skipped when unset).
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "server/server.h"
#include "server/storage/storage.h"
#include "tests/desktop/temp_dir.h"

namespace tivrel::server::testing {

enum class Backend { Sqlite, Postgres };

/// "Sqlite" / "Postgres", for test names.
std::string backendName(Backend backend);

using ::tivrel::testing::TempDir;

/// One test's private database: a data folder, and for PostgreSQL a fresh schema (dropped at
/// the end). available() is false (with a reason) when PostgreSQL is not configured.
class TestDatabase {
 public:
  explicit TestDatabase(Backend backend);
  ~TestDatabase();
  bool available() const { return available_; }
  const std::string& unavailableReason() const { return reason_; }
  /// A configuration for a server on 127.0.0.1 (ephemeral port) over this database.
  ServerConfig serverConfig() const;
  /// Opens another storage handle on the same database.
  std::unique_ptr<Storage> open(int poolSize = 4) const;
  const std::filesystem::path& dataDir() const { return dir_.path(); }
  /// The SQLite file the server uses (SQLite only).
  std::filesystem::path sqliteFile() const;
  /// The PostgreSQL URL, on this test's schema (PostgreSQL only).
  const std::string& postgresUrl() const { return url_; }

 private:
  Backend backend_;
  TempDir dir_;
  bool available_ = true;
  std::string reason_;
  std::string adminUrl_;
  std::string schema_;
  std::string url_;
};

/// A started server over a test database, with a client and signed-in players.
class RunningServer {
 public:
  explicit RunningServer(const TestDatabase& database);
  ~RunningServer();
  int port() const { return server_.port(); }
  /// A keep-alive-free client of the server.
  httplib::Client client() const;
  /// Signs up an anonymous player: its uid and access token.
  std::pair<std::string, std::string> signUp() const;
  /// An access token of an admin caller.
  std::string adminToken() const;

 private:
  ServerConfig config_;
  Server server_;
};

/// "Authorization: Bearer <token>".
httplib::Headers bearer(const std::string& token);
/// The body's JSON (null when the body is not JSON).
Json bodyJson(const httplib::Result& result);

}  // namespace tivrel::server::testing
