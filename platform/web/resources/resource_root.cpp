// The resources in the browser: packed with the game into the page's file system at
// /resources (tools/build-web.sh), so there is one place to look.
#include "platform/desktop/resources/resource_root.h"

namespace tivrel::desktop {

std::vector<std::string> resourceRootCandidates(const std::string&) { return {"/resources"}; }

// The program is not a file in the browser.
std::string executableDir() { return ""; }

}  // namespace tivrel::desktop
