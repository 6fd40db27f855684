// Load driver: durable increments per second on one statistics document, with 64 concurrent
// keep-alive clients through the real service on 127.0.0.1, and the same increments straight
// on the storage without HTTP. SQLite always; PostgreSQL when a URL is given (--postgres URL
// or TIVREL_TEST_POSTGRES), in a schema of its own that is dropped afterwards.
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <pqxx/pqxx>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "server/server.h"
#include "server/storage/storage.h"

using namespace tivrel::server;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
  int clients = 64;
  int increments = 500;            // per client
  std::chrono::seconds limit{60};  // per phase; a phase stops early when reached
  std::string postgresUrl;
};

struct Figure {
  long done = 0;
  double seconds = 0;
  double perSecond() const { return seconds > 0 ? done / seconds : 0; }
};

const char* const kDay = "22-12-2026";
const char* const kZero = R"({"fields": {
    "ad": {"wins": {"regular": 0, "extra": 0}, "loses": {"regular": 0, "extra": 0}},
    "solo": {"wins": {"regular": 0, "extra": 0}, "loses": {"regular": 0, "extra": 0}}}})";

// Runs one increment function on every client thread, bounded in count and time.
Figure drive(const Options& options, const std::function<std::function<bool()>()>& makeClient) {
  std::atomic<long> done{0};
  const auto deadline = Clock::now() + options.limit;
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int c = 0; c < options.clients; ++c) {
    threads.emplace_back([&] {
      auto incrementOnce = makeClient();
      for (int i = 0; i < options.increments && Clock::now() < deadline; ++i)
        if (incrementOnce()) ++done;
    });
  }
  for (auto& thread : threads) thread.join();
  return {done.load(), std::chrono::duration<double>(Clock::now() - start).count()};
}

Figure overHttp(const Options& options, const Server& server) {
  httplib::Client setup("127.0.0.1", server.port());
  const auto signedUp = nlohmann::json::parse(setup.Post("/v1/accounts/anonymous")->body);
  const httplib::Headers auth = {
      {"Authorization", "Bearer " + signedUp.at("idToken").get<std::string>()}};
  const std::string day = std::string("/v1/documents/statistics/") + kDay;
  setup.Post((day + "/create").c_str(), auth, kZero, "application/json");
  return drive(options, [&] {
    auto client = std::make_shared<httplib::Client>("127.0.0.1", server.port());
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    return [client, auth, path = day + "/increment"] {
      const auto result = client->Post(
          path.c_str(), auth, R"({"increments": {"solo.wins.regular": 1}})", "application/json");
      return result && result->status == 200;
    };
  });
}

Figure straightOnStorage(const Options& options, Storage& storage) {
  storage.put("statistics", "raw", nlohmann::json::parse(kZero).at("fields"));
  return drive(options, [&] {
    return [&storage] {
      return storage.increment("statistics", "raw", {{"solo.wins.regular", 1}});
    };
  });
}

void report(const std::string& backend, const Figure& http, const Figure& raw, long storedHttp,
            long storedRaw) {
  std::printf("%-10s HTTP   %7ld increments in %6.2f s = %8.0f /s (stored %ld)\n", backend.c_str(),
              http.done, http.seconds, http.perSecond(), storedHttp);
  std::printf("%-10s raw    %7ld increments in %6.2f s = %8.0f /s (stored %ld)\n", backend.c_str(),
              raw.done, raw.seconds, raw.perSecond(), storedRaw);
  std::printf("%-10s HTTP / raw = %.2f\n", backend.c_str(),
              raw.perSecond() > 0 ? http.perSecond() / raw.perSecond() : 0.0);
}

long counter(Storage& storage, const std::string& id) {
  const auto document = storage.get("statistics", id);
  return document ? (*document)["solo"]["wins"]["regular"].get<long>() : -1;
}

// One back end: the service over HTTP, then the storage alone, on the same database.
void measure(const std::string& backend, const Options& options, ServerConfig config,
             const std::function<std::unique_ptr<Storage>()>& openStorage) {
  Server server(config);
  if (!server.start()) {
    std::cerr << backend << ": the server did not start\n";
    return;
  }
  const Figure http = overHttp(options, server);
  server.stop();
  auto storage = openStorage();
  const Figure raw = straightOnStorage(options, *storage);
  report(backend, http, raw, counter(*storage, kDay), counter(*storage, "raw"));
}

Options parse(int argc, char** argv) {
  Options options;
  if (const char* url = std::getenv("TIVREL_TEST_POSTGRES")) options.postgresUrl = url;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--clients")
      options.clients = std::max(1, std::atoi(argv[i + 1]));
    else if (name == "--increments")
      options.increments = std::max(1, std::atoi(argv[i + 1]));
    else if (name == "--seconds")
      options.limit = std::chrono::seconds(std::max(1, std::atoi(argv[i + 1])));
    else if (name == "--postgres")
      options.postgresUrl = argv[i + 1];
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  tivrel::log::setStderr(false);
  std::printf("%d keep-alive clients x %d increments of one statistics counter (limit %lld s)\n",
              options.clients, options.increments, static_cast<long long>(options.limit.count()));
  const auto folder =
      std::filesystem::temp_directory_path() / ("tivrel-server-load-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);

  ServerConfig config;
  config.dataDir = (folder / "sqlite").string();
  config.httpThreads = options.clients + 32;
  measure("SQLite", options, config, [&] {
    return openSqliteStorage((std::filesystem::path(config.dataDir) / "tivrel.sqlite3").string());
  });

  if (options.postgresUrl.empty()) {
    std::printf("PostgreSQL skipped: give --postgres URL or set TIVREL_TEST_POSTGRES\n");
  } else {
    const std::string schema = "load_" + std::to_string(getpid());
    {
      pqxx::connection admin(options.postgresUrl);
      pqxx::nontransaction(admin).exec("CREATE SCHEMA " + schema);
    }
    const char separator = options.postgresUrl.find('?') == std::string::npos ? '?' : '&';
    config.databaseUrl = options.postgresUrl + separator + "options=-csearch_path%3D" + schema;
    config.dataDir = (folder / "postgres").string();
    config.databasePool = options.clients;
    measure("PostgreSQL", options, config,
            [&] { return openPostgresStorage(config.databaseUrl, options.clients); });
    pqxx::connection admin(options.postgresUrl);
    pqxx::nontransaction(admin).exec("DROP SCHEMA " + schema + " CASCADE");
  }
  std::filesystem::remove_all(folder);
  return 0;
}
