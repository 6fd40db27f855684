// The game's components (Scripts/) see the platform only through the platform/*.h headers:
// following every project include from a Scripts/ file, directly or through other headers,
// never reaches a file of one platform's implementation (platform/desktop, platform/web); nor
// do the service's clients (platform/cloud), which both platforms build. That is what lets the
// desktop or the web implementation be chosen when the game is linked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kPlatformImplementations = {"platform/desktop/", "platform/web/"};

// The project includes ("dir/file.h", relative to the root) a file names.
std::vector<std::string> projectIncludes(const fs::path& file) {
  static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<std::string> found;
  std::ifstream in(file);
  std::string line;
  std::smatch match;
  while (std::getline(in, line))
    if (std::regex_search(line, match, include)) found.push_back(match[1]);
  return found;
}

bool isImplementation(const std::string& path) {
  for (const auto& prefix : kPlatformImplementations)
    if (path.rfind(prefix, 0) == 0) return true;
  return false;
}

// Every include chain from the files under `folder` (relative to root) that reaches a platform
// implementation, written "Scripts/A.cpp -> platform/x.h -> platform/desktop/y.h".
std::vector<std::string> chainsIntoImplementations(const fs::path& root,
                                                   const std::string& folder) {
  std::vector<std::string> chains;
  std::map<std::string, std::string> reachedFrom;  // file -> the chain that first reached it
  std::vector<std::string> pending;
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    if (!entry.is_regular_file()) continue;
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string relative = fs::relative(entry.path(), root).generic_string();
    reachedFrom[relative] = relative;
    pending.push_back(relative);
  }
  while (!pending.empty()) {
    const std::string file = pending.back();
    pending.pop_back();
    for (const auto& included : projectIncludes(root / file)) {
      if (reachedFrom.count(included) || !fs::exists(root / included)) continue;
      const std::string chain = reachedFrom[file] + " -> " + included;
      reachedFrom[included] = chain;
      if (isImplementation(included))
        chains.push_back(chain);
      else
        pending.push_back(included);
    }
  }
  return chains;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += "  " + line + "\n";
  return text;
}

// The game's components, and the service's clients that both platforms build (they keep the
// sign-in session through the atomic file seam).
TEST(IncludeSeams, TheGameAndTheClientsReachNoPlatformImplementation) {
  for (const char* folder : {"Scripts", "platform/cloud"}) {
    const auto chains = chainsIntoImplementations(TIVREL_SOURCE_DIR, folder);
    EXPECT_TRUE(chains.empty()) << "include chains from " << folder
                                << "/ into a platform's implementation:\n"
                                << joined(chains);
  }
}

// The scan itself, on small trees: it follows includes through headers and stops at the first
// implementation file it reaches.
struct ScanCase {
  const char* name;
  std::map<std::string, std::string> files;  // path -> contents
  std::set<std::string> chains;
};

class IncludeScan : public testing::TestWithParam<ScanCase> {};

TEST_P(IncludeScan, FindsTheChainsIntoImplementations) {
  const fs::path root = fs::path(testing::TempDir()) / ("seams_" + std::string(GetParam().name));
  fs::remove_all(root);
  for (const auto& [path, contents] : GetParam().files) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << contents;
  }
  const auto found = chainsIntoImplementations(root, "Scripts");
  EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), GetParam().chains);
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, IncludeScan,
    testing::Values(
        ScanCase{"direct",
                 {{"Scripts/A.cpp", "#include \"platform/desktop/x/y.h\"\n"},
                  {"platform/desktop/x/y.h", ""}},
                 {"Scripts/A.cpp -> platform/desktop/x/y.h"}},
        ScanCase{"through_a_seam",
                 {{"Scripts/A.h", "#pragma once\n  #  include \"platform/audio.h\"\n"},
                  {"platform/audio.h", "#include <vector>\n#include \"platform/web/audio/s.h\"\n"},
                  {"platform/web/audio/s.h", ""}},
                 {"Scripts/A.h -> platform/audio.h -> platform/web/audio/s.h"}},
        ScanCase{"seams_only",
                 {{"Scripts/A.cpp", "#include \"platform/audio.h\"\n#include \"Scripts/B.h\"\n"},
                  {"Scripts/B.h", "#include \"platform/engine/object.h\"\n"},
                  {"platform/audio.h", "#include \"platform/engine/audio/s.h\"\n"},
                  {"platform/engine/object.h", ""},
                  {"platform/engine/audio/s.h", "// platform/desktop/x.h in a comment\n"}},
                 {}}),
    [](const testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

}  // namespace
