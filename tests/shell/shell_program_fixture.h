#pragma once
// The real program as a child process, headless over its automation driver with the game's
// own resources and the embedded service, on a data folder of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/cloud/running_service.h"
#include "tests/driver/program_runner.h"

namespace tivrel::testing {

class ShellProgramTest : public ::testing::Test {
 protected:
  /// Starts the program on the data folder of this test, with more options and environment
  /// entries if given.
  std::unique_ptr<Program> start(const std::vector<std::string>& moreArgs = {},
                                 const std::vector<std::string>& moreEnv = {}) {
    std::vector<std::string> args{"--headless",     "--drive", "-",
                                  "--data-dir",     dataDir(), "--resources",
                                  TIVREL_RESOURCES, "--size",  "270x585"};
    args.insert(args.end(), moreArgs.begin(), moreArgs.end());
    std::vector<std::string> env{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    env.insert(env.end(), moreEnv.begin(), moreEnv.end());
    auto game = std::make_unique<Program>(TIVREL_PROGRAM, args, env);
    EXPECT_TRUE(game->started());
    return game;
  }
  /// Sends a command; its one answer line.
  static std::string ask(Program& game, const std::string& command) {
    game.send(command);
    return game.readLine();
  }
  /// The log lines written since the last `log`.
  static std::vector<std::string> log(Program& game) {
    game.send("log");
    std::vector<std::string> lines;
    for (std::string line = game.readLine(); line != "." && line != "<eof>"; line = game.readLine())
      lines.push_back(line);
    return lines;
  }
  static size_t count(const std::vector<std::string>& lines, const std::string& part) {
    size_t n = 0;
    for (const auto& line : lines) n += line.find(part) != std::string::npos;
    return n;
  }
  /// Starts with a fixed network and waits until the sign-in buttons are offered.
  std::unique_ptr<Program> startAtTheButtons() {
    auto game = start();
    EXPECT_EQ(ask(*game, "net lan"), "ok");
    EXPECT_EQ(ask(*game, "until AnonymousSignInButton"), "ok");
    waitForButtons(*game);
    return game;
  }
  static void waitForButtons(Program& game) {
    for (int i = 0; i < 600 && ask(game, "active Loader") == "true"; ++i) ask(game, "wait 0.1");
    EXPECT_EQ(ask(game, "active Loader"), "false");
  }
  /// Opens the sign-up popup from the anonymous button, types `name` and clicks save.
  static void submitUsername(Program& game, const std::string& name) {
    EXPECT_EQ(ask(game, "click AnonymousSignInButton"), "ok");
    EXPECT_EQ(ask(game, "frames 2"), "ok");
    EXPECT_EQ(ask(game, "type " + name), "ok");
    EXPECT_EQ(ask(game, "click SaveUsernameButton"), "ok");
  }
  static void quit(Program& game) {
    EXPECT_EQ(ask(game, "quit"), "ok");
    game.closeInput();
    game.readRest();
    EXPECT_EQ(game.wait(), 0);
  }

  std::string dataDir() const { return dir_.file("data"); }

  TempDir dir_;
};

}  // namespace tivrel::testing
