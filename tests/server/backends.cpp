/*
 * Gives a server test a database of its own and, when wanted, a running server over it. The
 * TestDatabase constructor settles the back end: url_ stays empty for SQLite, and adminToken()
 * later picks the storage by that emptiness. RunningServer starts its server on construction and
 * stops it on destruction, so the TestDatabase has to be declared before it and outlive it.
 */
#include "backends.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <pqxx/pqxx>
#include <random>
#include <stdexcept>

#include "server/accounts/accounts.h"

namespace tivrel::server::testing {

std::string backendName(Backend backend) {
  return backend == Backend::Sqlite ? "Sqlite" : "Postgres";
}

TestDatabase::TestDatabase(Backend backend) : backend_(backend) {
  if (backend_ == Backend::Sqlite) return;
  const char* url = std::getenv("TIVREL_TEST_POSTGRES");
  if (!url || !*url) {
    available_ = false;
    reason_ = "TIVREL_TEST_POSTGRES is not set: PostgreSQL cases are skipped";
    return;
  }
  adminUrl_ = url;
  // Process 4242 gets t4242_0, then t4242_1: the process id keeps test processes apart, the
  // counter the databases within one. Process ids come round again, hence the drop before the
  // create.
  static std::atomic<int> counter{0};
  schema_ = "t" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  pqxx::connection connection(adminUrl_);
  pqxx::nontransaction tx(connection);
  tx.exec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
  tx.exec("CREATE SCHEMA " + schema_);
  // A URL without a query gets "?options=...", one ending in "?sslmode=disable" gets
  // "&options=...". %3D is an encoded "=", so connections through url_ look up unqualified table
  // names in this schema.
  const char separator = adminUrl_.find('?') == std::string::npos ? '?' : '&';
  url_ = adminUrl_ + separator + "options=-csearch_path%3D" + schema_;
}

TestDatabase::~TestDatabase() {
  // Empty for SQLite and for an unconfigured PostgreSQL, where there is nothing to drop.
  if (schema_.empty()) return;
  try {
    pqxx::connection connection(adminUrl_);
    pqxx::nontransaction tx(connection);
    tx.exec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
  } catch (const std::exception&) {
    // The throwaway server goes away with its schemas.
  }
}

ServerConfig TestDatabase::serverConfig() const {
  ServerConfig config;
  config.listenHost = "127.0.0.1";
  config.port = 0;
  config.dataDir = dir_.path().string();
  config.databaseUrl = url_;
  config.databasePool = 16;
  config.httpThreads = 96;
  return config;
}

std::unique_ptr<Storage> TestDatabase::open(int poolSize) const {
  if (backend_ == Backend::Sqlite) return openSqliteStorage(sqliteFile().string());
  return openPostgresStorage(url_, poolSize);
}

std::filesystem::path TestDatabase::sqliteFile() const { return dir_.path() / "tivrel.sqlite3"; }

RunningServer::RunningServer(const TestDatabase& database)
    : config_(database.serverConfig()), server_(config_) {
  if (!server_.start()) throw std::runtime_error("the server did not start");
}

RunningServer::~RunningServer() { server_.stop(); }

httplib::Client RunningServer::client() const {
  httplib::Client client("127.0.0.1", port());
  client.set_keep_alive(false);
  return client;
}

std::pair<std::string, std::string> RunningServer::signUp() const {
  auto http = client();
  const auto answer = bodyJson(http.Post("/v1/accounts/anonymous"));
  if (!answer.contains("uid") || !answer.contains("idToken"))
    throw std::runtime_error("anonymous sign-up failed");
  return {answer["uid"].get<std::string>(), answer["idToken"].get<std::string>()};
}

std::string RunningServer::adminToken() const {
  // The same data folder holds the signing key, so this token is the server's own.
  ServerConfig config = config_;
  // The file name has to match sqliteFile(), or the token would come from another database.
  auto storage = config.databaseUrl.empty() ? openSqliteStorage(config.dataDir + "/tivrel.sqlite3")
                                            : openPostgresStorage(config.databaseUrl, 1);
  Accounts accounts(config, *storage);
  return accounts.issueAdminToken(std::chrono::minutes(10));
}

httplib::Headers bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

Json bodyJson(const httplib::Result& result) {
  // No response and a body that is not JSON both give null, on which contains() is simply false,
  // so signUp() needs no separate check.
  if (!result) return Json();
  auto parsed = Json::parse(result->body, nullptr, false);
  return parsed.is_discarded() ? Json() : parsed;
}

}  // namespace tivrel::server::testing
