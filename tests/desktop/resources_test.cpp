// Resources by path: extensions tried in order, paths kept inside the root, missing ones logged.
#include "platform/resources.h"

#include <gtest/gtest.h>

#include "platform/desktop/resources/resource_root.h"
#include "tests/desktop/log_capture.h"
#include "tests/desktop/temp_dir.h"

namespace tivrel {
namespace {

using testing::LogCapture;

class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file :
         {"Images/icon.svg", "Images/icon.png", "Sounds/pop.wav", "Scenes/Main.json",
          "Words/list.txt", "Words/list.json", "Data/notes.md"}) {
      // Each file contains its own relative path, so its text shows which file was read.
      testing::writeFile(dir_.path() / file, file);
    }
    resources::setRoot(dir_.path().string());
  }
  void TearDown() override { resources::setRoot(""); }
  testing::TempDir dir_;
};

TEST_F(Resources, FindTriesTheKnownExtensionsInOrder) {
  struct Case {
    const char* path;
    const char* file;
  };
  // Without an extension, svg wins over png and json over txt where both exist. A path that names
  // its extension gets exactly that file, even one of a kind such as .md.
  const Case cases[] = {
      {"Images/icon", "Images/icon.svg"}, {"Images/icon.png", "Images/icon.png"},
      {"Sounds/pop", "Sounds/pop.wav"},   {"Scenes/Main", "Scenes/Main.json"},
      {"Words/list", "Words/list.json"},  {"Words/list.txt", "Words/list.txt"},
      {"Data/notes.md", "Data/notes.md"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(resources::find(c.path), (dir_.path() / c.file).string());
  }
}

TEST_F(Resources, MissingOrOutsidePathsAreNoneWithAWarning) {
  // A folder is not a resource, and neither is an empty path. Paths that climb out of the root are
  // refused even when they begin inside it, as "Images/../../x" does: one step down, then two up.
  for (const char* path :
       {"Sounds/none", "Sounds", "", "../secret", "Images/../../x", "/absolute/file"}) {
    SCOPED_TRACE(path);
    LogCapture logged;
    EXPECT_EQ(resources::find(path), std::nullopt);
    const Result<std::string> text = resources::readText(path);
    ASSERT_FALSE(text.ok());
    // The error quotes the path as the caller gave it, not a path joined to the root.
    EXPECT_NE(text.error().message.find('"' + std::string(path) + '"'), std::string::npos)
        << text.error().message;
    // One warning comes from find and one from readText, so a failed read must not log twice.
    EXPECT_EQ(logged.count(LogLevel::Warning), 2);
  }
}

TEST_F(Resources, ReadTextGivesTheWholeFile) {
  const Result<std::string> text = resources::readText("Scenes/Main");
  ASSERT_TRUE(text.ok()) << text.error().message;
  EXPECT_EQ(text.value(), "Scenes/Main.json");
  EXPECT_EQ(resources::root(), dir_.path().string());
}

TEST(ResourceRoot, CandidatesStartBesideTheProgram) {
  auto candidates = desktop::resourceRootCandidates("/opt/game/bin");
  // More candidates may follow, but these three must exist before they are indexed, and their
  // order is checked.
  ASSERT_GE(candidates.size(), 3u);
  // For a program in /opt/game/bin the first candidate is beside its bin folder, the next one
  // level higher, and the third under share, as in an installed layout.
  EXPECT_EQ(candidates[0], "/opt/game/resources");
  EXPECT_EQ(candidates[1], "/opt/resources");
  EXPECT_EQ(candidates[2], "/opt/game/share/tivrel/resources");
}

}  // namespace
}  // namespace tivrel
