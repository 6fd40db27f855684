/*
 * Finds a file shipped with the program by trying the running executable's folder, then its
 * parents, nearest first.
 */
#include "server/program_folder.h"

#include <linux/limits.h>
#include <unistd.h>

#include <filesystem>

namespace tivrel::server {

std::string findNearProgram(const std::string& relativeFile, int parentsSearched) {
  char exe[PATH_MAX];
  // readlink adds no ending zero, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  std::error_code error;
  std::filesystem::path folder = std::filesystem::path(std::string(exe, n)).parent_path();
  // For /a/b/prog and parentsSearched 1, this tries /a/b, then /a.
  for (int up = 0; up <= parentsSearched && !folder.empty(); ++up) {
    const auto candidate = folder / relativeFile;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate.string();
    // The root is its own parent.
    if (folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  return "";
}

}  // namespace tivrel::server
