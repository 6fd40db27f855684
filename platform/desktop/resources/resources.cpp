// Resources by path under one root folder. Paths are checked where they enter: only relative
// paths that stay inside the root are looked up.
#include "platform/resources.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/desktop/resources/resource_root.h"
#include "platform/log.h"

namespace tivrel::resources {
namespace {

namespace fs = std::filesystem;

// Order matters: when "star.svg" and "star.png" both exist, "star" finds the first.
constexpr std::array<const char*, 6> kExtensions = {".svg", ".png",  ".wav",
                                                    ".ogg", ".json", ".txt"};

std::string& rootPath() {
  static std::string root;
  return root;
}

std::string discoverRoot() {
  auto candidates = desktop::resourceRootCandidates(desktop::executableDir());
  std::error_code ec;
  for (const auto& dir : candidates) {
    // With ec, a folder that cannot be examined counts as absent and the next is tried.
    if (fs::is_directory(dir, ec)) return dir;
  }
  log::warning("[Resources] no resources folder found beside the program; using ./resources");
  // Relative to the working directory and not checked; root() stores it, so the search is not
  // repeated for each lookup.
  return "resources";
}

// A resource path is relative and never climbs out of the root.
bool isSafe(const fs::path& path) {
  if (path.empty() || path.is_absolute()) return false;
  for (const auto& part : path) {
    // Compares whole parts: "a/../b" is refused although it would end up inside, while "a..b" is
    // an ordinary name.
    if (part == "..") return false;
  }
  return true;
}

bool isFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

const std::string& root() {
  auto& r = rootPath();
  // Empty means not yet chosen, so setRoot("") makes the next call search again.
  if (r.empty()) r = discoverRoot();
  return r;
}

void setRoot(const std::string& dir) { rootPath() = dir; }

std::optional<std::string> find(const std::string& path) {
  fs::path relative(path);
  if (!isSafe(relative)) {
    log::warning("[Resources] not a resource path: \"" + path + "\"");
    return std::nullopt;
  }
  fs::path base = fs::path(root()) / relative;
  // A dot in the name need not be a file type: "level.1" is tried as it stands, then as
  // "level.1.svg" and so on.
  if (relative.has_extension() && isFile(base)) return base.string();
  for (const char* ext : kExtensions) {
    fs::path candidate = base;
    // += appends to the name itself; / would start a new path part, and replace_extension would
    // lose the ".1" of "level.1".
    candidate += ext;
    if (isFile(candidate)) return candidate.string();
  }
  log::warning("[Resources] missing resource \"" + path + "\" under " + root());
  return std::nullopt;
}

Result<std::string> readText(const std::string& path) {
  auto file = find(path);
  if (!file) return Error{"no resource \"" + path + "\" under " + root()};
  // Cleared so that an error left by an earlier call does not end up in the message below.
  errno = 0;
  std::ifstream in(*file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Tests the input stream because copying an empty file sets the fail bit on text, not on in; an
  // empty file therefore reads as an empty string.
  if (!in) {
    return Error{"cannot read " + *file + (errno ? std::string(": ") + std::strerror(errno) : "")};
  }
  return text.str();
}

}  // namespace tivrel::resources
