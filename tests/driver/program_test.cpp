// The real `tivrel` program: options, the driver over standard input and a command file, a
// clear failure without a display, one game per data folder, and starts refused for want of
// resources.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "tests/desktop/temp_dir.h"
#include "tests/driver/program_runner.h"

namespace tivrel::testing {
namespace {

// Only UI components: the program registers no test components.
const char* const kScene = R"({"objects": [
  {"name": "Canvas", "rect": {"stretch": true}, "children": [
    {"name": "Title", "components": [{"type": "Label", "text": "טוען..."}]},
    {"name": "Field", "rect": {"stretch": true},
     "components": [{"type": "Image"}, {"type": "InputField", "textLabel": "FieldText"}],
     "children": [{"name": "FieldText", "components": [{"type": "Label"}]}]}
  ]}
]})";

// Each test has its own temporary folder with a loadable scene in it, and starts the program as a
// child process that sees only the arguments and environment given here.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { writeFile(dir_.path() / "res" / "Scenes" / "SplashScreen.json", kScene); }

  // A `drive` of "-" means standard input, anything else is the path of a command file. Empty
  // `resources` selects the folder SetUp filled. Every start within one test gets the same data
  // folder, which is what lets two games collide on it.
  std::vector<std::string> headlessArgs(const std::string& drive,
                                        std::string resources = "") const {
    if (resources.empty()) resources = dir_.file("res");
    return {"--headless",  "--drive", drive,    "--data-dir", dir_.file("data"),
            "--resources", resources, "--size", "120x260"};
  }
  // Handed to each child rather than set in the test process, so a test can start the program
  // without them.
  const std::vector<std::string> headlessEnv_ = {"SDL_VIDEODRIVER=offscreen",
                                                 "SDL_AUDIODRIVER=dummy"};
  TempDir dir_;
};

// Each readLine blocks until the answer arrives, so the program has to flush after every command;
// answers held back until its exit would leave this test waiting.
TEST_F(ProgramTest, AnswersEachCommandBeforeTheNextArrives) {
  Program game(TIVREL_PROGRAM, headlessArgs("-"), headlessEnv_);
  ASSERT_TRUE(game.started());
  game.send("active Canvas");
  EXPECT_EQ(game.readLine(), "true");
  game.send("text Title");
  EXPECT_EQ(game.readLine(), "טוען...");
  game.send("tree");
  EXPECT_EQ(game.readLine(), "Canvas");
  EXPECT_EQ(game.readLine(), "  Title \"טוען...\"");
  EXPECT_EQ(game.readLine(), "  Field");
  EXPECT_EQ(game.readLine(), "    FieldText \"\"");
  EXPECT_EQ(game.readLine(), ".");
  // Closing the input ends the program in the normal way, with exit code 0 and no further output.
  game.closeInput();
  EXPECT_EQ(game.readRest(), "");
  EXPECT_EQ(game.wait(), 0);
}

TEST_F(ProgramTest, ReadsACommandFileAndKeepsItsDataInTheDataFolder) {
  writeFile(dir_.path() / "commands.txt",
            "type שלום\nframes 2\ntext Field\nbogus\nquit\nframes 1\n");
  Program game(TIVREL_PROGRAM, headlessArgs(dir_.file("commands.txt")), headlessEnv_);
  ASSERT_TRUE(game.started());
  // Six commands give five answers, because quit stops the file before its last line. The unknown
  // command costs only an error line: the later quit is still answered and the exit code stays 0.
  EXPECT_EQ(game.readRest(), "ok\nok\nשלום\nerror: unknown command \"bogus\"\nok\n");
  EXPECT_EQ(game.wait(), 0);
  EXPECT_NE(readFile(dir_.path() / "data" / "tivrel.log").find("[info] [App] data in"),
            std::string::npos);
}

TEST_F(ProgramTest, OptionsAreCheckedBeforeAnythingStarts) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* outText;  // on standard output
    const char* errText;  // on standard error
  };
  // Wrong options exit with 2 and help with 0. An empty expected text is found in any output, so
  // such a column checks nothing and the other one decides.
  const Case cases[] = {
      {{"--help"}, 0, "Usage: tivrel", ""},
      {{"--bogus"}, 2, "", "unknown option \"--bogus\""},
      {{"--size", "wide"}, 2, "", "bad value for --size"},
      {{"--safe-area-top"}, 2, "", "--safe-area-top needs a value"},
      {{"--drive", "-"}, 2, "", "--drive needs --headless"},
      {{"--headless"}, 2, "", "--headless needs --drive"},
      {{"--headless", "--drive", dir_.file("missing.txt")}, 2, "", "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Program game(TIVREL_PROGRAM, c.args, headlessEnv_);
    ASSERT_TRUE(game.started());
    std::string out = game.readRest();
    std::string err = game.readErrors();
    EXPECT_EQ(game.wait(), c.code);
    EXPECT_NE(out.find(c.outText), std::string::npos) << out;
    EXPECT_NE(err.find(c.errText), std::string::npos) << err;
  }
}

TEST_F(ProgramTest, AWindowWithoutADisplayIsAClearErrorNotACrash) {
  // Names without "=" are removed from the child's environment, so it finds neither an X11 nor a
  // Wayland display.
  Program game(TIVREL_PROGRAM, {"--data-dir", dir_.file("data")}, {"DISPLAY", "WAYLAND_DISPLAY"});
  ASSERT_TRUE(game.started());
  EXPECT_EQ(game.readRest(), "");
  EXPECT_NE(game.readErrors().find("no display found"), std::string::npos);
  // A crash by a signal would make wait return -1, so 1 shows an orderly failure, distinct from
  // the 2 used for wrong options.
  EXPECT_EQ(game.wait(), 1);
}

TEST_F(ProgramTest, ASecondGameOnTheSameDataFolderIsRefusedUntilTheFirstEndsEvenByAKill) {
  Program first(TIVREL_PROGRAM, headlessArgs("-"), headlessEnv_);
  ASSERT_TRUE(first.started());
  first.send("active Canvas");
  // Waiting for an answer makes sure the first game is fully up and holds the data folder before
  // the second one starts.
  ASSERT_EQ(first.readLine(), "true");

  Program second(TIVREL_PROGRAM, headlessArgs("-"), headlessEnv_);
  ASSERT_TRUE(second.started());
  // With its input closed, a second game that was wrongly let in would end by itself instead of
  // leaving readRest waiting.
  second.closeInput();
  EXPECT_EQ(second.readRest(), "") << "the refused game runs no command";
  const std::string errors = second.readErrors();
  EXPECT_NE(second.wait(), 0);
  const std::string said = "another tivrel is already running on the data folder";
  EXPECT_NE(errors.find(said), std::string::npos) << errors;
  EXPECT_NE(errors.find("process " + std::to_string(first.pid())), std::string::npos) << errors;
  // The refusal is also written to the log in the shared data folder, not only to standard error.
  EXPECT_NE(readFile(dir_.path() / "data" / "tivrel.log").find(said), std::string::npos);

  first.send("text Title");
  EXPECT_EQ(first.readLine(), "טוען...") << "the first game goes on";
  ::kill(first.pid(), SIGKILL);
  // wait returns -1 because a signal ended the process. It also makes sure the process is gone
  // before the third game asks for the same folder.
  EXPECT_EQ(first.wait(), -1);

  Program third(TIVREL_PROGRAM, headlessArgs("-"), headlessEnv_);
  ASSERT_TRUE(third.started());
  third.send("active Canvas");
  EXPECT_EQ(third.readLine(), "true") << "a killed game leaves no lock behind";
  third.closeInput();
  EXPECT_EQ(third.wait(), 0);
}

TEST_F(ProgramTest, AStartWithoutItsResourcesOrFirstSceneNamesTheFileAndFails) {
  struct Case {
    const char* name;
    const char* scene;  // the SplashScreen file's text; none: the resources folder is missing
    const char* named;  // on standard error
    const char* why;
  };
  const Case cases[] = {
      {"MissingFolder", nullptr, "missing-resources", "is missing"},
      {"BrokenScene", "{\"objects\": [", "Scenes/SplashScreen.json", ""},
      {"UnknownComponent", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "Scenes/SplashScreen.json", "unknown component type \"Nope\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each scene gets a folder named after its case, so no case sees another's file. Without a
    // scene the path is one that nothing creates.
    const std::string resources = dir_.file(c.scene ? c.name : "missing-resources");
    if (c.scene)
      writeFile(std::filesystem::path(resources) / "Scenes" / "SplashScreen.json", c.scene);
    Program game(TIVREL_PROGRAM, headlessArgs("-", resources), headlessEnv_);
    ASSERT_TRUE(game.started());
    game.closeInput();
    EXPECT_EQ(game.readRest(), "");
    const std::string errors = game.readErrors();
    // Waiting here also frees the data folder, which the next case uses again.
    EXPECT_NE(game.wait(), 0);
    EXPECT_NE(errors.find("tivrel: "), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.named), std::string::npos) << errors;
    // BrokenScene leaves `why` empty, which matches any text, so for it only the prefix and the
    // file's name are checked.
    EXPECT_NE(errors.find(c.why), std::string::npos) << errors;
  }
}

}  // namespace
}  // namespace tivrel::testing
