/*
 * Builds the ordered list of folders to try without checking that they exist; the caller picks.
 * Folders beside the program come first, then those fixed at build time if defined.
 */
#include "platform/desktop/resources/resource_root.h"

#include <filesystem>
#include <system_error>

namespace tivrel::desktop {

namespace fs = std::filesystem;

std::vector<std::string> resourceRootCandidates(const std::string& exeDir) {
  std::vector<std::string> candidates;
  if (!exeDir.empty()) {
    fs::path dir(exeDir);
    // For "/opt/game/bin" the three are "/opt/game/resources", "/opt/resources" and
    // "/opt/game/share/tivrel/resources"; normalising works on the text alone.
    candidates.push_back((dir / ".." / "resources").lexically_normal().string());
    candidates.push_back((dir / ".." / ".." / "resources").lexically_normal().string());
    candidates.push_back(
        (dir / ".." / "share" / "tivrel" / "resources").lexically_normal().string());
  }
#ifdef TIVREL_SOURCE_RESOURCES
  candidates.push_back(TIVREL_SOURCE_RESOURCES);
#endif
#ifdef TIVREL_INSTALL_PREFIX
  candidates.push_back(
      (fs::path(TIVREL_INSTALL_PREFIX) / "share" / "tivrel" / "resources").string());
#endif
  return candidates;
}

std::string executableDir() {
  std::error_code ec;
  // Linux links this entry to the running executable.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace tivrel::desktop
