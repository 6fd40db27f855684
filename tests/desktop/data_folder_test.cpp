// The data folder: chosen from the XDG variables or the program's option, created on first use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/capture.h"
#include "tests/desktop/temp_dir.h"

namespace tivrel {
namespace {

namespace fs = std::filesystem;

// Restores an environment variable when the test ends.
class EnvVar {
 public:
  // A null value removes the variable. The old value is copied because setenv may invalidate the
  // text getenv returned; the name is kept as a bare pointer, so it must outlive this object.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // A variable that was not set before is removed again, not left empty.
  ~EnvVar() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFolder, ComesFromTheXdgVariablesAndIsCreatedOnFirstUse) {
  testing::TempDir dir;
  const std::string xdg = dir.file("xdg");
  const std::string home = dir.file("home");
  struct Case {
    const char* xdgValue;
    fs::path expected;
  };
  // An empty XDG_DATA_HOME counts as unset: both fall back to .local/share under HOME.
  const Case cases[] = {
      {xdg.c_str(), fs::path(xdg) / "tivrel"},
      {"", fs::path(home) / ".local" / "share" / "tivrel"},
      {nullptr, fs::path(home) / ".local" / "share" / "tivrel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.string());
    EnvVar xdgVar("XDG_DATA_HOME", c.xdgValue);
    EnvVar homeVar("HOME", home.c_str());
    datafolder::set("");
    // Choosing the folder must not create it; only asking for the path does.
    EXPECT_FALSE(fs::exists(c.expected));
    EXPECT_EQ(datafolder::path(), c.expected.string());
    EXPECT_TRUE(fs::is_directory(c.expected));
    // The last two cases expect the same folder, so one left behind would fail the next check that
    // it does not exist yet.
    fs::remove_all(c.expected);
  }
}

TEST(DataFolder, TheOptionOverridesTheEnvironment) {
  testing::TempDir dir;
  EnvVar xdgVar("XDG_DATA_HOME", dir.file("xdg").c_str());
  // Two levels are missing here, so the parent folder has to be created as well.
  datafolder::set(dir.file("chosen/data"));
  EXPECT_EQ(datafolder::path(), dir.file("chosen/data"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "chosen" / "data"));
  EXPECT_FALSE(fs::exists(dir.path() / "xdg"));
  // The choice is global and would otherwise still name this test's deleted folder in later tests.
  datafolder::set("");
}

}  // namespace
}  // namespace tivrel
