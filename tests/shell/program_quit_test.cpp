// The real program's quit with the embedded service: it ends soon after the last save has
// landed instead of waiting out the service's keep-alive, and it closes the rating prompt it
// opened, the prompt's own program included.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "tests/shell/shell_program_fixture.h"

namespace tivrel::testing {
namespace {

using namespace std::chrono;

class ProgramQuitTest : public ShellProgramTest {
 protected:
  /// Signs a new player up and quits, so that the next start is a returning player's.
  void signUpAndQuit() {
    auto game = startAtTheButtons();
    submitUsername(*game, "רותי");
    ASSERT_EQ(ask(*game, "until NewGameButton 20"), "ok");
    quit(*game);
  }
  /// Starts a returning player, waits for the main screen; `env` changes the environment.
  std::unique_ptr<Program> returningPlayer(const std::vector<std::string>& env = {}) {
    auto game = start({}, env);
    EXPECT_EQ(ask(*game, "net lan"), "ok");
    EXPECT_EQ(ask(*game, "until NewGameButton 20"), "ok");
    return game;
  }
  /// Quits and waits (10 s at most) for the program to end with status 0; how long that took.
  static milliseconds timedQuit(Program& game) {
    const auto start = steady_clock::now();
    EXPECT_EQ(ask(game, "quit"), "ok");
    game.closeInput();
    const std::optional<int> code = game.waitFor(seconds(10));
    const auto took = duration_cast<milliseconds>(steady_clock::now() - start);
    EXPECT_EQ(code, std::optional<int>(0)) << "still running 10 s after the quit";
    std::cout << "[ figure ] the program ended " << took.count() << " ms after the quit\n";
    return took;
  }
};

TEST_F(ProgramQuitTest, AReturningPlayersQuitDoesNotWaitOutTheServicesKeepAlive) {
  signUpAndQuit();
  auto game = returningPlayer();
  EXPECT_EQ(ask(*game, "frames 30"), "ok");
  // The service keeps an idle connection open for 5 s; the quit is well under that.
  EXPECT_LT(timedQuit(*game), seconds(2));
}

bool running(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno != ESRCH;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t nameEnd = line.rfind(')');
  return nameEnd == std::string::npos || line.substr(nameEnd + 2, 1) != "Z";
}

TEST_F(ProgramQuitTest, QuittingWhileTheRatingPromptIsUpClosesItsProgram) {
  signUpAndQuit();
  // Without a display the prompt is shown by the desktop's dialog program; this one notes
  // what it was asked and stays open until it is ended.
  const std::filesystem::path bin = dir_.path() / "bin";
  const std::string pidFile = dir_.file("dialog.pid");
  writeFile(bin / "zenity", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir_.file("dialog.args") +
                                "'\necho $$ > '" + pidFile + ".new' && mv '" + pidFile + ".new' '" +
                                pidFile + "'\nexec sleep 300\n");
  ::chmod((bin / "zenity").c_str(), 0755);
  auto game = returningPlayer({"PATH=" + bin.string() + ":/usr/bin:/bin"});
  for (int i = 0; i < 200 && !std::filesystem::exists(pidFile); ++i) {
    ask(*game, "frames 2");
    std::this_thread::sleep_for(milliseconds(20));
  }
  ASSERT_TRUE(std::filesystem::exists(pidFile)) << "the rating prompt was not shown";
  EXPECT_NE(readFile(dir_.file("dialog.args")).find("דרגו אותנו"), std::string::npos);
  const pid_t dialog = std::stoi(readFile(pidFile));

  EXPECT_LT(timedQuit(*game), seconds(2));
  bool closed = false;
  for (int i = 0; i < 100 && !(closed = !running(dialog)); ++i)
    std::this_thread::sleep_for(milliseconds(20));
  EXPECT_TRUE(closed) << "the prompt's program outlived the game";
  if (!closed) ::kill(dialog, SIGKILL);
}

// A tivrel-server of its own, as a program that the test can freeze.
class FreezableService {
 public:
  explicit FreezableService(const std::string& dataDir)
      : server_(TIVREL_SERVER_COMMAND,
                {"serve", "--listen", "127.0.0.1:0", "--data-dir", dataDir}) {
    const std::string listening = "listening on ";
    for (std::string line = server_.readErrorLine(); line != "<eof>";
         line = server_.readErrorLine()) {
      if (const size_t at = line.find(listening); at != std::string::npos) {
        url_ = line.substr(at + listening.size());
        return;
      }
    }
  }
  ~FreezableService() { ::kill(server_.pid(), SIGCONT); }
  /// Its base address; empty when it did not start.
  const std::string& url() const { return url_; }
  /// Stops it where it is: connections stay open and nothing answers.
  void freeze() { ::kill(server_.pid(), SIGSTOP); }

 private:
  Program server_;
  std::string url_;
};

TEST_F(ProgramQuitTest, ASaveThatCannotLandHoldsTheQuitNoLongerThanItsBound) {
  FreezableService service(dir_.file("service"));
  ASSERT_FALSE(service.url().empty());
  auto game = start({"--server", service.url()});
  ask(*game, "net lan");
  ASSERT_EQ(ask(*game, "until AnonymousSignInButton"), "ok");
  waitForButtons(*game);
  submitUsername(*game, "רותי");
  ASSERT_EQ(ask(*game, "until NewGameButton 20"), "ok");
  service.freeze();
  // The last save waits 5 s at most for the frozen service; then the quit goes on (the
  // request's own timeout is 30 s).
  EXPECT_LT(timedQuit(*game), seconds(8));
}

}  // namespace
}  // namespace tivrel::testing
