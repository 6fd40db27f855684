// A damaged SQLite storage file under the service with repair allowed (as the game embeds it):
// the file is kept aside and a fresh one holds every document SQLite can still read from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "backends.h"
#include "server/own_files.h"

namespace tivrel::server::testing {
namespace {

namespace fs = std::filesystem;
constexpr int kPage = 4096;

// "u0000" … "u0299": ids in the order they were written.
std::string userId(int i) {
  const std::string digits = std::to_string(i);
  return std::string("u").append(4 - digits.size(), '0').append(digits);
}

Json userDocument(int i) { return {{"winCount", i}, {"username", std::string(300, 'a' + i % 26)}}; }

struct SalvageCase {
  const char* name;
  int users;
  bool withPicture;  // a large file after the documents
  std::function<void(const fs::path&)> damage;
  std::vector<int> surviving;  // users whose documents must come back whole
  std::vector<int> lost;       // users that no read can reach
};

class SalvageTest : public ::testing::TestWithParam<SalvageCase> {};

TEST_P(SalvageTest, KeepsTheFileAsideAndTheReadableDocuments) {
  const SalvageCase& c = GetParam();
  TempDir dir;
  const std::string path = sqliteStoragePath(dir.path().string());
  {
    auto storage = openSqliteStorage(path);
    for (int i = 0; i < c.users; ++i) storage->put("users", userId(i), userDocument(i));
    if (c.withPicture)
      storage->putFile("Profiles/u0000", {"image/png", std::string(40 * kPage, 'p'), "token"});
  }
  c.damage(path);

  ServerConfig config;
  config.dataDir = dir.path().string();
  config.repairDamagedFiles = true;
  Server server(config);
  ASSERT_TRUE(server.start());
  ASSERT_EQ(server.damagedFiles().size(), 1u);
  const DamagedOwnFile& damaged = server.damagedFiles().front();
  EXPECT_EQ(damaged.path, path);
  EXPECT_EQ(damaged.keptAs.rfind(path + ".corrupt-", 0), 0u) << damaged.keptAs;
  EXPECT_TRUE(fs::exists(damaged.keptAs));
  server.stop();

  auto storage = openSqliteStorage(path);
  for (int i : c.surviving) EXPECT_EQ(storage->get("users", userId(i)), userDocument(i)) << i;
  for (int i : c.lost) EXPECT_FALSE(storage->get("users", userId(i)).has_value()) << i;
  storage->put("users", "new", {{"winCount", 1}});
  EXPECT_TRUE(storage->get("users", "new").has_value()) << "the fresh file takes writes";
}

void garbageOverPages(const fs::path& path, int first, int count) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(first) * kPage);
  file << std::string(static_cast<std::size_t>(count) * kPage, '\x5a');
}

INSTANTIATE_TEST_SUITE_P(
    Damage, SalvageTest,
    ::testing::Values(
        // Many documents over many pages, three pages in the middle overwritten: the
        // documents before and after the damaged pages are read from both ends.
        SalvageCase{"GarbagePagesAmongTheDocuments",
                    300,
                    false,
                    [](const fs::path& path) { garbageOverPages(path, 10, 3); },
                    {0, 1, 2, 297, 298, 299},
                    {}},
        // A few documents on the first pages, a picture after them, the file cut short in
        // the picture: the documents stay, the picture is gone.
        SalvageCase{"TruncatedAfterTheDocuments",
                    5,
                    true,
                    [](const fs::path& path) { fs::resize_file(path, fs::file_size(path) / 2); },
                    {0, 1, 2, 3, 4},
                    {}},
        // A file that is no database at all: nothing can be read, the service starts empty.
        SalvageCase{"Garbage",
                    20,
                    false,
                    [](const fs::path& path) {
                      std::ofstream(path, std::ios::binary | std::ios::trunc)
                          << std::string(20 * kPage, '\x5a');
                    },
                    {},
                    {0, 19}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tivrel::server::testing
