#pragma once
// Damaged files of the game and its service are not deleted but renamed beside themselves,
// so that a player or an operator can still look at them or send them in.
#include <string>
#include <string_view>

namespace tivrel::desktop {

/// A name not yet taken for keeping the file at path aside:
/// "<path>.<label>-<unix seconds>", with "-2", "-3"… added when that exists already.
std::string keptAsideName(const std::string& path, std::string_view label = "corrupt");

}  // namespace tivrel::desktop
