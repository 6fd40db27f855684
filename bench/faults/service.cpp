/*
 * Runs one server process over storage of its own and lets a trial kill it, restart it on the same
 * data and read what it kept. The constructor prepares the folder and, given a PostgreSQL URL, a
 * fresh schema; the storage must exist before admin commands or a start can use it. Readiness and
 * the port come from the server's log, not from a connection attempt. A mutex guards the running
 * process, so a start and a kill from different threads take turns.
 */
#include "bench/faults/service.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <pqxx/pqxx>
#include <sstream>
#include <thread>

namespace tivrel::faults {
namespace {

using namespace std::chrono_literals;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The ports named by the log's "listening on" lines, in order.
std::vector<int> listenedPorts(const std::string& log) {
  const std::string mark = "[Server] listening on http://127.0.0.1:";
  std::vector<int> ports;
  for (auto at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
    ports.push_back(std::atoi(log.c_str() + at + mark.size()));
  return ports;
}

}  // namespace

Service::Service(std::string program, std::string dataDir, std::string wordsFile,
                 const std::string& postgresUrl, const std::string& schema)
    : program_(std::move(program)), dataDir_(std::move(dataDir)), wordsFile_(std::move(wordsFile)) {
  std::filesystem::create_directories(dataDir_);
  if (postgresUrl.empty()) return;
  try {
    pqxx::connection connection(postgresUrl);
    // A nontransaction commits each statement by itself, so no commit call follows.
    pqxx::nontransaction tx(connection);
    tx.exec("DROP SCHEMA IF EXISTS " + tx.quote_name(schema) + " CASCADE");
    tx.exec("CREATE SCHEMA " + tx.quote_name(schema));
    // Set only once the schema exists; an empty schema_ tells the destructor there is nothing to
    // drop.
    adminUrl_ = postgresUrl;
    schema_ = schema;
    const char separator = postgresUrl.find('?') == std::string::npos ? '?' : '&';
    // %3D is an encoded "=", so each connection starts with search_path set to this schema and
    // unqualified table names land there. A URL ending in "/db" gains "?options=...", one ending
    // in "/db?x=1" gains "&options=...".
    databaseUrl_ = postgresUrl + separator + "options=-csearch_path%3D" + schema;
  } catch (const std::exception& failure) {
    problem_ = std::string("PostgreSQL: ") + failure.what();
  }
}

Service::~Service() {
  // The server goes first, so it is not using the schema while that is dropped.
  kill();
  if (schema_.empty()) return;
  try {
    pqxx::connection connection(adminUrl_);
    pqxx::nontransaction tx(connection);
    tx.exec("DROP SCHEMA IF EXISTS " + tx.quote_name(schema_) + " CASCADE");
  } catch (const std::exception&) {
    // A schema left behind is only clutter in a throwaway database.
  }
}

std::vector<std::string> Service::storageArgs() const {
  if (databaseUrl_.empty()) return {"--data-dir", dataDir_};
  return {"--db", databaseUrl_};
}

std::optional<std::string> Service::admin(std::vector<std::string> args) const {
  static std::atomic<int> counter{0};
  const std::string output = dataDir_ + "/admin-" + std::to_string(counter++) + ".out";
  const auto storage = storageArgs();
  args.insert(args.end(), storage.begin(), storage.end());
  bool done = false;
  {
    // The inner block destroys the child before its output file is read and removed.
    Child command(program_, args, false, output);
    done = command.started() && command.finish(30s);
  }
  std::string text = readFile(output);
  std::filesystem::remove(output);
  if (!done) return std::nullopt;
  return text;
}

std::optional<nlohmann::json> Service::show(const std::string& collection,
                                            const std::string& id) const {
  const auto text = admin({"show", collection, id});
  if (!text) return std::nullopt;
  auto parsed = nlohmann::json::parse(*text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  return parsed;
}

bool Service::start() {
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Three tries keep the known port; the last passes 0, which lets the system choose a free one.
    if (attempt == 3) port_ = 0;
    if (startOnce()) return true;
    std::this_thread::sleep_for(200ms);
  }
  return false;
}

bool Service::startOnce() {
  std::lock_guard lock(mutex_);
  if (running_) running_->kill();
  const std::string logFile = dataDir_ + "/server.log";
  // The log can hold lines of earlier runs: with one there already, only a second means this
  // process listens.
  const size_t before = listenedPorts(readFile(logFile)).size();
  std::vector<std::string> args{"serve",      "--listen",  "127.0.0.1:" + std::to_string(port_),
                                "--data-dir", dataDir_,    "--words",
                                wordsFile_,   "--threads", "32",
                                "--db-pool",  "4"};
  if (!databaseUrl_.empty()) args.insert(args.end(), {"--db", databaseUrl_});
  running_ = std::make_unique<Child>(program_, args, false, dataDir_ + "/server.out");
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       std::chrono::steady_clock::now() < deadline && !running_->ended();
       std::this_thread::sleep_for(10ms)) {
    const auto ports = listenedPorts(readFile(logFile));
    if (ports.size() > before) {
      // Keeping the port actually bound turns the initial 0 into a fixed port for later restarts.
      port_ = ports.back();
      return true;
    }
  }
  return false;
}

void Service::kill() {
  std::lock_guard lock(mutex_);
  if (running_) running_->kill();
}

}  // namespace tivrel::faults
