#pragma once
// Files that ship beside the program: found in the program's own folder or one of the folders
// above it (an installed layout, or a build folder inside the repository).
#include <string>

namespace tivrel::server {

/// The first `relativeFile` found in the program's folder or one of its `parentsSearched`
/// parents, as a path; empty when there is none.
std::string findNearProgram(const std::string& relativeFile, int parentsSearched);

}  // namespace tivrel::server
