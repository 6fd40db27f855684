// Load driver: durable increments per second on one statistics document, with concurrent
// keep-alive clients through a real `tivrel-server serve` on 127.0.0.1, and the same
// increments straight on the storage library in this process, on the same database. SQLite
// always; PostgreSQL when a URL is given (--postgres URL or TIVREL_TEST_POSTGRES), in a
// schema of its own that is dropped afterwards.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "bench_options.h"
#include "platform/log.h"
#include "raw_http.h"
#include "server_process.h"

using namespace tivrel::bench;
using tivrel::server::Storage;

namespace {

struct Load {
  int clients = 64;
  int increments = 2000;           // per client
  std::chrono::seconds limit{60};  // per phase; a phase stops early when reached
};

struct Figure {
  long done = 0;
  double seconds = 0;
  // The guard gives 0 for the empty Figure that overHttp returns when sign-up fails.
  double perSecond() const { return seconds > 0 ? done / seconds : 0; }
};

const char* const kDay = "22-12-2026";
// The "fields" wrapper is for the HTTP create request; the raw phase stores only the object inside
// it. Of these counters the driver raises just solo.wins.regular.
const char* const kZero = R"({"fields": {
    "ad": {"wins": {"regular": 0, "extra": 0}, "loses": {"regular": 0, "extra": 0}},
    "solo": {"wins": {"regular": 0, "extra": 0}, "loses": {"regular": 0, "extra": 0}}}})";

// Runs one increment function on every client thread, bounded in count and time; each
// client gets its number.
Figure drive(const Load& load, const std::function<std::function<bool()>(int)>& makeClient) {
  // Shared by all client threads, hence atomic. Only successful increments are counted, but a
  // failed one still uses up one of the client's turns.
  std::atomic<long> done{0};
  const auto deadline = Clock::now() + load.limit;
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int c = 0; c < load.clients; ++c) {
    threads.emplace_back([&, c] {
      // Called on the client's own thread, so what it makes for this client is used by no other
      // thread.
      auto incrementOnce = makeClient(c);
      // The deadline is checked between increments and cuts none short, so a phase can overrun its
      // limit by the length of one call.
      for (int i = 0; i < load.increments && Clock::now() < deadline; ++i)
        if (incrementOnce()) ++done;
    });
  }
  // All threads have to end before `done` and the clock are read; the time therefore runs from
  // before the first thread starts to the end of the slowest client.
  for (auto& thread : threads) thread.join();
  return {done.load(), std::chrono::duration<double>(Clock::now() - start).count()};
}

// Each client is one player's keep-alive connection from an address of its own.
Figure overHttp(const Load& load, int port) {
  constexpr std::chrono::seconds kTimeout{30};
  HttpConnection setup(port);
  const Answer signedUp = setup.request("POST", "/v1/accounts/anonymous", "", "", kTimeout);
  if (signedUp.status != 200) {
    std::cerr << "sign-up failed: " << signedUp.status << "\n";
    return {};
  }
  // One sign-up serves every client: they differ in address and connection but send the same
  // token. The string holds whole header lines, as HttpConnection::request expects.
  const std::string auth = "Authorization: Bearer " +
                           nlohmann::json::parse(signedUp.body).at("idToken").get<std::string>() +
                           "\r\nContent-Type: application/json\r\n";
  const std::string day = std::string("/v1/documents/statistics/") + kDay;
  // Sent before any client starts, so that all of them increment one document. measure() reads the
  // counter back under the same day.
  setup.request("POST", day + "/create", auth, kZero, kTimeout);
  return drive(load, [&](int c) {
    // Held by shared_ptr because std::function needs a copyable callable and HttpConnection can't
    // be copied. The connection lives as long as the client's function, so it is reused from one
    // increment to the next.
    auto client = std::make_shared<HttpConnection>(port, clientAddress(c));
    return [client, auth, path = day + "/increment", kTimeout] {
      return client
                 ->request("POST", path, auth, R"({"increments": {"solo.wins.regular": 1}})",
                           kTimeout)
                 .status == 200;
    };
  });
}

Figure straightOnStorage(const Load& load, Storage& storage) {
  // An id of its own keeps this phase's count apart from the HTTP phase's, which sits in the same
  // database.
  storage.put("statistics", "raw", nlohmann::json::parse(kZero).at("fields"));
  return drive(load, [&](int) {
    // Here all threads call one Storage object, whereas over HTTP each has a connection to itself.
    return [&storage] {
      return storage.increment("statistics", "raw", {{"solo.wins.regular", 1}});
    };
  });
}

// -1 stands for a missing document, so the report can tell it from a counter still at 0.
long counter(Storage& storage, const std::string& id) {
  const auto document = storage.get("statistics", id);
  return document ? (*document)["solo"]["wins"]["regular"].get<long>() : -1;
}

// The stored counts are printed beside the acknowledged ones for comparison. Over HTTP the stored
// count can be higher: an increment may be saved although its answer came too late to be counted.
void report(const std::string& backend, const Figure& http, const Figure& raw, long storedHttp,
            long storedRaw) {
  std::printf("%-10s HTTP   %7ld increments in %6.2f s = %8.0f /s (stored %ld)\n", backend.c_str(),
              http.done, http.seconds, http.perSecond(), storedHttp);
  std::printf("%-10s raw    %7ld increments in %6.2f s = %8.0f /s (stored %ld)\n", backend.c_str(),
              raw.done, raw.seconds, raw.perSecond(), storedRaw);
  std::printf("%-10s HTTP / raw = %.2f\n", backend.c_str(),
              raw.perSecond() > 0 ? http.perSecond() / raw.perSecond() : 0.0);
}

// One back end: the service over HTTP, then the storage alone, on the same database.
bool measure(const BenchOptions& options, const Load& load, const std::string& postgresUrl) {
  // Declared first and so destroyed last: its destructor deletes the data directory and the
  // schema, which the server and the opened storage use until then.
  BenchStorage storage("load", postgresUrl);
  std::vector<std::string> serveArgs;
  // With PostgreSQL the server gets as many pooled connections as there are clients, the same
  // number that the raw phase opens below.
  if (!postgresUrl.empty()) serveArgs = {"--db-pool", std::to_string(load.clients)};
  serveArgs.insert(serveArgs.end(), options.serverArgs().begin(), options.serverArgs().end());
  Figure http;
  {
    // The inner block ends the server before the storage is opened here, so the two phases never
    // compete for the database.
    ServerProcess server(options.text("server"), storage, serveArgs);
    if (!server.start()) return false;
    http = overHttp(load, server.port());
  }
  auto opened = storage.open(load.clients);
  const Figure raw = straightOnStorage(load, *opened);
  report(storage.backendName(), http, raw, counter(*opened, kDay), counter(*opened, "raw"));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  BenchOptions options(
      "Durable increments per second on one statistics document: concurrent keep-alive clients\n"
      "through tivrel-server serve on 127.0.0.1, then the storage library alone, and the ratio.\n"
      "SQLite always; PostgreSQL too when a URL is given.");
  options.add("clients", "64", "concurrent clients (threads)");
  options.add("increments", "2000", "increments per client");
  options.add("seconds", "60", "time limit of each phase");
  const char* environment = std::getenv("TIVREL_TEST_POSTGRES");
  addServerOptions(options, "PostgreSQL URL (a schema of its own; default TIVREL_TEST_POSTGRES)");
  if (const auto exitCode = options.parse(argc, argv)) return *exitCode;
  const Load load{options.number("clients"), options.number("increments"),
                  std::chrono::seconds(options.number("seconds"))};
  std::string postgresUrl = options.text("postgres");
  // The option wins; the environment variable only fills in when it is empty.
  if (postgresUrl.empty() && environment) postgresUrl = environment;

  tivrel::log::setStderr(false);
  std::printf("%d keep-alive clients x %d increments of one statistics counter (limit %lld s)\n",
              load.clients, load.increments, static_cast<long long>(load.limit.count()));
  std::printf("machine: %s\n", machineLoad().c_str());
  // An empty URL selects SQLite. In the PostgreSQL case below, `measure` stands to the left of `&&
  // ran`, so it runs even if SQLite failed, while either failure still makes the exit code 1.
  bool ran = measure(options, load, "");
  if (postgresUrl.empty())
    std::printf("PostgreSQL skipped: give --postgres URL or set TIVREL_TEST_POSTGRES\n");
  else
    ran = measure(options, load, postgresUrl) && ran;
  std::printf("machine at the end: %s\n", machineLoad().c_str());
  return ran ? 0 : 1;
}
