// The shared libraries a program loads at start, as the dynamic loader resolves them (ldd):
// its own dependencies and theirs. The game mixes its sounds itself, notifications are loaded
// when first used, and its embedded service has no database client. tivrel-server is built on
// the shared core alone.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

// The file names ("libpq.so.5") ldd lists for the program.
std::set<std::string> loadedAtStart(const std::string& program) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("ldd '" + program + "'").c_str(), "r"), pclose);
  std::set<std::string> names;
  if (!pipe) return names;
  std::array<char, 512> line{};
  while (fgets(line.data(), line.size(), pipe.get())) {
    std::string text(line.data());
    const auto start = text.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    names.insert(text.substr(start, text.find_first_of(" \t\n", start) - start));
  }
  return names;
}

bool loadsLibrary(const std::set<std::string>& loaded, const std::string& stem) {
  for (const auto& name : loaded)
    if (name.rfind(stem + ".so", 0) == 0 || name.rfind(stem + "-", 0) == 0) return true;
  return false;
}

struct Linked {
  const char* name;
  const char* program;
  const char* library;  // file name before ".so" (or before a "-version")
  bool loaded;
};

void PrintTo(const Linked& c, std::ostream* os) { *os << c.name; }

class LinkedLibraries : public ::testing::TestWithParam<Linked> {};

TEST_P(LinkedLibraries, AreTheOnesTheProgramRuns) {
  const auto& c = GetParam();
  const auto loaded = loadedAtStart(c.program);
  ASSERT_TRUE(loadsLibrary(loaded, "libc")) << "ldd listed nothing for " << c.program;
  EXPECT_EQ(loadsLibrary(loaded, c.library), c.loaded) << c.library;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, LinkedLibraries,
    ::testing::Values(Linked{"GameWithoutLibpq", TIVREL_GAME_COMMAND, "libpq", false},
                      Linked{"GameWithoutLibpqxx", TIVREL_GAME_COMMAND, "libpqxx", false},
                      Linked{"GameWithoutLibnotify", TIVREL_GAME_COMMAND, "libnotify", false},
                      Linked{"GameWithoutTheMixer", TIVREL_GAME_COMMAND, "libSDL2_mixer", false},
                      Linked{"GameWithSqlite", TIVREL_GAME_COMMAND, "libsqlite3", true},
                      Linked{"ServerWithLibpq", TIVREL_SERVER_COMMAND, "libpq", true},
                      Linked{"ServerWithLibpqxx", TIVREL_SERVER_COMMAND, "libpqxx", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The targets tivrel-server is built from, as the build links them ("," between names): the
// server takes the shared core, never the game engine or its UI.
struct Built {
  const char* name;
  const char* links;
};

void PrintTo(const Built& c, std::ostream* os) { *os << c.name; }

class ServerTargets : public ::testing::TestWithParam<Built> {};

TEST_P(ServerTargets, LinkTheCoreAndNotTheEngine) {
  const std::string links = std::string(",") + GetParam().links + ",";
  EXPECT_NE(links.find(",tivrel_core,"), std::string::npos) << links;
  for (const char* engine : {",tivrel_engine,", ",tivrel_ui,", ",tivrel_scripts,"})
    EXPECT_EQ(links.find(engine), std::string::npos) << engine << " in " << links;
}

INSTANTIATE_TEST_SUITE_P(Targets, ServerTargets,
                         ::testing::Values(Built{"ServerLibrary", TIVREL_SERVER_LINKS},
                                           Built{"DataFolder", TIVREL_DATAFOLDER_LINKS}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
