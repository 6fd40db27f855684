// The list check tool, run as a developer runs it: it passes on the curated list and names
// every bad line of a list that breaks a rule.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "words_fixture.h"

namespace tivrel::server {
namespace {

using ::testing::HasSubstr;

struct ToolRun {
  int status;
  std::string output;
};

// Runs the script through the shell with its error output merged in, so reports on either stream
// are seen. A status of -1 means that it could not be started or did not exit normally.
ToolRun runCheckTool(const std::string& list) {
  const std::string command = "'" TIVREL_SOURCE_DIR "/tools/check-words.sh' '" + list + "' 2>&1";
  ToolRun run{-1, ""};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> chunk;
  // Reads until the end of output before pclose, so the tool is never cut off while still writing.
  while (const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) {
    run.output.append(chunk.data(), n);
  }
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class CheckWordsTool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::hspellInstalled()) GTEST_SKIP() << "hspell is not installed";
  }
};

TEST_F(CheckWordsTool, PassesOnTheCuratedList) {
  const auto run = runCheckTool(testing::curatedListPath());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("words pass"));
}

// Each bad line breaks one rule, and the tool must go on after the first. A bad list exits with 1,
// and the dictionary report is matched without a line number.
TEST_F(CheckWordsTool, NamesEveryLineThatBreaksARule) {
  testing::TempFolder folder;
  const auto list =
      folder.write("list.txt", {"שולחן", "שםלחן", "שולחנ", "שולחן", "בית", "אבגדה", "ציפור"});
  const auto run = runCheckTool(list);
  EXPECT_EQ(run.status, 1);
  for (const char* report :
       {":2: שםלחן: final form before the last letter",
        ":3: שולחנ: last letter needs its final form", ":4: שולחן: repeats line 1",
        ":5: בית: not five Hebrew letters", "אבגדה: not in the Hebrew dictionary"}) {
    EXPECT_THAT(run.output, HasSubstr(report));
  }
  // A good word among bad ones must not be reported.
  EXPECT_THAT(run.output, ::testing::Not(HasSubstr("ציפור")));
}

}  // namespace
}  // namespace tivrel::server
