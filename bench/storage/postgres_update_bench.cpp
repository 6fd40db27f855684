// PostgreSQL update time against key count: one update that sets N dotted keys of an existing
// document ("keys.k<i>": i), timed straight on the storage, for N = 1,000 to 60,000 (or the
// counts given). The cost of one update should grow in proportion to N. Runs in a schema of
// its own (dropped afterwards) on the server that --postgres URL or TIVREL_TEST_POSTGRES names.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <pqxx/pqxx>
#include <string>
#include <vector>

#include "server/storage/storage.h"

using namespace tivrel::server;

namespace {

// Seconds that one update of `keys` dotted fields takes on a fresh document.
double timeUpdate(Storage& storage, int keys) {
  const std::string id = "keys-" + std::to_string(keys);
  storage.put("bench", id, {{"id", id}});
  std::vector<FieldUpdate> fields;
  fields.reserve(keys);
  for (int i = 0; i < keys; ++i) fields.emplace_back("keys.k" + std::to_string(i), i);
  const auto start = std::chrono::steady_clock::now();
  storage.update("bench", id, fields);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::string url;
  if (const char* fromEnvironment = std::getenv("TIVREL_TEST_POSTGRES")) url = fromEnvironment;
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--postgres" && i + 1 < argc)
      url = argv[++i];
    else
      counts.push_back(std::max(1, std::atoi(argv[i])));
  }
  if (counts.empty()) counts = {1000, 5000, 20000, 60000};
  if (url.empty()) {
    std::fprintf(stderr, "give --postgres URL or set TIVREL_TEST_POSTGRES\n");
    return 2;
  }
  const std::string schema = "update_bench_" + std::to_string(getpid());
  pqxx::connection admin(url);
  pqxx::nontransaction(admin).exec("CREATE SCHEMA " + schema);
  const char separator = url.find('?') == std::string::npos ? '?' : '&';
  int status = 0;
  try {
    auto storage = openPostgresStorage(url + separator + "options=-csearch_path%3D" + schema, 2);
    std::printf("%8s %10s %14s\n", "keys", "seconds", "us per key");
    for (const int keys : counts) {
      const double seconds = timeUpdate(*storage, keys);
      std::printf("%8d %10.3f %14.2f\n", keys, seconds, seconds * 1e6 / keys);
      std::fflush(stdout);
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "failed: %s\n", failure.what());
    status = 1;
  }
  pqxx::nontransaction(admin).exec("DROP SCHEMA " + schema + " CASCADE");
  return status;
}
