// Running helper programs: found on PATH, arguments passed as given (no shell between),
// output and exit code collected.
#include "platform/desktop/gallery/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "tests/bridge/fake_programs.h"
#include "tests/desktop/log_capture.h"

namespace tivrel::desktop {
namespace {

// Each test puts small scripts on a PATH of its own, finds them with findProgram and passes the
// full path to runProgram. The result is empty when the program could not start, and otherwise
// holds its output and exit code. FakePrograms swaps PATH for the whole process, so it is created
// before any lookup. As runProgram blocks until the child ends, the last test calls it from a
// second thread.
TEST(ChildProcess, FindsOnlyExecutableFilesOnPath) {
  testing::FakePrograms programs;
  programs.add("chooser", "exit 0");
  testing::writeFile(programs.bin() / "notes", "not a program");
  std::filesystem::create_directories(programs.bin() / "folder");
  EXPECT_EQ(findProgram("chooser"), (programs.bin() / "chooser").string());
  for (const std::string name : {"notes", "folder", "missing", "", "bin/chooser"}) {
    EXPECT_EQ(findProgram(name), std::nullopt) << name;
  }
}

TEST(ChildProcess, PassesArgumentsUnchangedAndCollectsOutputAndExitCode) {
  testing::FakePrograms programs;
  // The brackets show where each argument begins and ends: "two words" must come back as [two
  // words], not [two][words].
  programs.add("echoer", "for a in \"$@\"; do printf '[%s]' \"$a\"; done; exit 3");
  const std::vector<std::string> args = {"two words", "$HOME", "; echo no", "*", "שלום"};
  std::vector<std::string> argv{*findProgram("echoer")};
  argv.insert(argv.end(), args.begin(), args.end());
  auto outcome = runProgram(argv);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->exitCode, 3);
  std::string expected;
  for (const auto& a : args) expected += "[" + a + "]";
  EXPECT_EQ(outcome->output, expected);
}

TEST(ChildProcess, AProgramThatCannotStartIsLogged) {
  testing::FakePrograms programs;
  testing::LogCapture log;
  const std::string missing = programs.file("absent");
  EXPECT_EQ(runProgram({missing}), std::nullopt);
  EXPECT_TRUE(log.contains(LogLevel::Error, "Could not start " + missing));
}

TEST(ChildProcess, EndingTheChildrenClosesAProgramStillOpenAndItsWaiterGoesOn) {
  testing::FakePrograms programs;
  const std::string started = programs.file("started");
  // The marker file tells the test that the script is running. After exec the sleep takes over the
  // shell's own process, so ending that child leaves no sleep behind; its path is absolute because
  // PATH holds only the scripts.
  programs.add("dialog", "echo > '" + started + "'\nexec /bin/sleep 300");
  std::optional<ProgramOutcome> outcome;
  std::thread waiter([&] { outcome = runProgram({*findProgram("dialog")}); });
  for (int i = 0; i < 500 && !std::filesystem::exists(started); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(std::filesystem::exists(started));
  endChildProcesses(std::chrono::milliseconds(200));
  waiter.join();  // the program ended, or this would wait for five minutes
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->exitCode, -1) << "ended by a signal";
}

}  // namespace
}  // namespace tivrel::desktop
