// The real program, headless: a returning player's start that changes nothing writes nothing
// to the preferences (each write of the file is a replacement and two syncs).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/shell/player_program_fixture.h"

namespace tivrel::testing {
namespace {

constexpr const char* kFirstStart = "2025-06-15T09:00:00Z";
constexpr const char* kNextStart = "2025-06-15T10:00:00Z";

class QuietStartProgramTest : public PlayerProgramTest {
 protected:
  /// Starts again at kNextStart, waits for the main screen and quits.
  void startAndQuit() {
    auto game = startedAt(kNextStart);
    EXPECT_EQ(ask(*game, "until NewGameButton 20"), "ok");
    EXPECT_EQ(ask(*game, "wait 2"), "ok");
    quit(*game);
  }
  /// The preferences file's identity and last change: a rewrite replaces the file.
  std::string preferencesFileStamp() const {
    struct stat info {};
    if (::stat((dataDir() + "/preferences.json").c_str(), &info) != 0) return "missing";
    return std::to_string(info.st_ino) + "@" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
  }
};

TEST_F(QuietStartProgramTest, AReturningStartLeavesThePreferencesFileAlone) {
  quit(*signedUpAt(kFirstStart, "נועה"));
  startAndQuit();
  const std::string before = preferencesFileStamp();
  ASSERT_NE(before, "missing");
  startAndQuit();
  EXPECT_EQ(preferencesFileStamp(), before);
}

}  // namespace
}  // namespace tivrel::testing
