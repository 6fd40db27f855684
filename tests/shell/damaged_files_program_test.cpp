// The real program on a data folder whose service files were damaged between two runs: the
// game still starts, names the damaged file on the sign-in screen (below its buttons) and in
// the log, keeps the file aside as <name>.corrupt-<time>, and goes on with what could be kept:
// a file cut in half still holds the player's document (it lies on the first pages), one
// overwritten whole holds nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/storage/storage.h"
#include "tests/shell/shell_program_fixture.h"

namespace tivrel::testing {
namespace {

namespace fs = std::filesystem;

void overwrite(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct DamageCase {
  const char* name;
  const char* file;  // in the embedded service's folder
  std::function<void(const std::string& path)> damage;
  bool playerKept;  // the first run's user document is still stored afterwards
};

class DamagedFilesProgramTest : public ShellProgramTest,
                                public ::testing::WithParamInterface<DamageCase> {
 protected:
  std::string serviceFile(const std::string& name) const { return dataDir() + "/service/" + name; }
  /// The files kept aside for this one of the service's folder (without the companion files
  /// SQLite keeps beside a database).
  std::vector<std::string> keptAside(const std::string& name) const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dataDir() + "/service")) {
      const std::string file = entry.path().filename().string();
      const bool companion = file.ends_with("-wal") || file.ends_with("-shm");
      if (file.rfind(name + ".corrupt-", 0) == 0 && !companion) found.push_back(entry.path());
    }
    return found;
  }
  /// A first run that signs a guest up; the saved login it leaves.
  std::string signUpOnce() {
    auto game = startAtTheButtons();
    submitUsername(*game, "אורי");
    EXPECT_EQ(ask(*game, "until NewGameButton 20"), "ok");
    const std::string login = ask(*game, "pref SavedLogin");
    quit(*game);
    return login;
  }
};

TEST_P(DamagedFilesProgramTest, TheGameStartsNamesTheFileAndKeepsItAside) {
  const DamageCase& c = GetParam();
  const std::string userId = nlohmann::json::parse(signUpOnce()).value("userId", "");
  const std::string path = serviceFile(c.file);
  ASSERT_TRUE(fs::exists(path));
  c.damage(path);
  // A new player on this data folder: no saved login (the sign-in screen stays) and no
  // session (an account the damage took cannot be resumed).
  for (const char* file : {"preferences.json", "auth-session.json"})
    fs::remove(dataDir() + "/" + file);

  auto game = startAtTheButtons();
  EXPECT_EQ(ask(*game, "text StartupFailureMessage").find("קובץ של המשחק נמצא פגום ונשמר בצד."),
            0u);
  const auto kept = keptAside(c.file);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ask(*game, "text StartupFailureFiles"), path + " \u2192 " + kept.front());
  EXPECT_EQ(count(log(*game), "[AppHandler] The service's file " + path + " was damaged; kept as " +
                                  kept.front()),
            1u);
  submitUsername(*game, "אורי");  // the notice leaves the buttons free
  EXPECT_EQ(ask(*game, "until NewGameButton 20"), "ok");
  quit(*game);
  EXPECT_EQ(
      server::openSqliteStorage(serviceFile("tivrel.sqlite3"))->get("users", userId).has_value(),
      c.playerKept);
}

void cutInHalf(const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); }
void overwriteWhole(const std::string& path) {
  overwrite(path, std::string(fs::file_size(path), '\x5a'));
}
void garbageKey(const std::string& path) { overwrite(path, "-----BEGIN PRIVATE KEY-----\nxx"); }
void emptyFile(const std::string& path) { overwrite(path, ""); }

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedFilesProgramTest,
    ::testing::Values(DamageCase{"TruncatedStorage", "tivrel.sqlite3", cutInHalf, true},
                      DamageCase{"GarbageStorage", "tivrel.sqlite3", overwriteWhole, false},
                      DamageCase{"GarbageKey", "signing-key.pem", garbageKey, true},
                      DamageCase{"EmptyKey", "signing-key.pem", emptyFile, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DamagedFilesProgramTest, ANewSigningKeyKeepsThePlayerSignedIn) {
  const std::string login = signUpOnce();
  emptyFile(serviceFile("signing-key.pem"));
  auto game = start();
  EXPECT_EQ(ask(*game, "net lan"), "ok");
  EXPECT_EQ(ask(*game, "until NewGameButton 20"), "ok") << "signed in again by itself";
  EXPECT_EQ(ask(*game, "pref SavedLogin"), login) << "as the same player";
  EXPECT_EQ(keptAside("signing-key.pem").size(), 1u);
  quit(*game);
}

}  // namespace
}  // namespace tivrel::testing
