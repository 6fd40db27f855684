#pragma once
// Damaged files of the game and its service are not deleted but renamed beside themselves,
// so that a player or an operator can still look at them or send them in.
#include <string>

namespace tivrel::desktop {

/// A name not yet taken for keeping the damaged file at path aside:
/// "<path>.corrupt-<unix seconds>", with "-2", "-3"… added when that exists already.
std::string keptAsideName(const std::string& path);

}  // namespace tivrel::desktop
