#pragma once
// Where the resources folder is looked for when the program has not set one.
#include <string>
#include <vector>

namespace tivrel::desktop {

/// The folders tried in order: beside the program (<exe>/../resources, <exe>/../../resources),
/// the source tree the program was built from, and the install prefix's share folder.
std::vector<std::string> resourceRootCandidates(const std::string& executableDir);

/// The folder of the running program; empty when it cannot be told.
std::string executableDir();

}  // namespace tivrel::desktop
