/*
 * Maps request paths to files inside the web folder, recognises names that carry a content hash,
 * and finds the default folder. A request path is first checked as text, segment by segment, then
 * resolved on disk and compared with the root, so both the spelling and the real location must
 * pass. The root has to be canonical already, because it is compared with a canonical path.
 */
#include "server/web_files/web_paths.h"

#include <algorithm>
#include <cctype>

#include "server/program_folder.h"

namespace tivrel::server {
namespace {

// Folders above the program's own searched for the repository's build-web folder
// (build/server/tivrel-server sits two below it).
constexpr int kParentsSearched = 4;
constexpr std::size_t kShortestHash = 8;

bool isAcceptedSegment(std::string_view segment) {
  return !segment.empty() && segment.front() != '.';
}

// The digit requirement keeps out words spelled in hex letters: "deadbeef" is not a hash,
// "3fa9b0c2" is.
bool isHash(std::string_view part) {
  return part.size() >= kShortestHash &&
         std::all_of(part.begin(), part.end(),
                     [](unsigned char c) { return std::isxdigit(c) != 0; }) &&
         std::any_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string folderOf(const std::string& indexFile) {
  return indexFile.empty() ? "" : std::filesystem::path(indexFile).parent_path().string();
}

}  // namespace

std::optional<std::filesystem::path> webFileFor(const std::filesystem::path& root,
                                                std::string_view requestPath) {
  if (requestPath.empty() || requestPath.front() != '/' ||
      requestPath.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::string_view relative = requestPath.substr(1);
  if (relative.empty()) relative = kWebIndexFile;
  // Using <= makes a trailing slash count as a last, empty segment, so "/a/" is refused just as
  // "/a//b" is.
  for (std::size_t start = 0; start <= relative.size();) {
    const std::size_t end = std::min(relative.find('/', start), relative.size());
    if (!isAcceptedSegment(relative.substr(start, end - start))) return std::nullopt;
    start = end + 1;
  }
  std::error_code error;
  const auto real = std::filesystem::canonical(root / relative, error);
  if (error || !std::filesystem::is_regular_file(real, error)) return std::nullopt;
  // A symbolic link may lead anywhere: what it reaches must still be inside the folder.
  const auto [rootEnd, realAt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  // The comparison goes by path component, not by character, so a sibling folder "web2" does not
  // pass as being inside "web".
  if (rootEnd != root.end()) return std::nullopt;
  return real;
}

bool isHashedName(std::string_view fileName) {
  const std::size_t lastDot = fileName.rfind('.');
  // The last extension is cut off before the search, so a hash standing there does not count.
  const std::string_view stem = fileName.substr(0, lastDot);
  for (std::size_t start = 0; start <= stem.size();) {
    const std::size_t end = std::min(stem.find_first_of(".-", start), stem.size());
    if (isHash(stem.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

std::string findDefaultWebFolder() {
  const std::string index(kWebIndexFile);
  std::string found = findNearProgram("web/" + index, 0);
  if (found.empty()) found = findNearProgram("build-web/" + index, kParentsSearched);
  return folderOf(found);
}

}  // namespace tivrel::server
