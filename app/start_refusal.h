#pragma once
// A start that cannot go on (the data folder is in use, the resources are missing or the
// first scene cannot be loaded) says why where the player looks, then the program ends.
#include <string>

namespace tivrel::app {

/// The exit status of a refused start.
inline constexpr int kStartRefused = 1;

/// Writes why the game cannot start to standard error and the log and, when the game has a
/// window, shows it in a message box until the player closes it. Returns kStartRefused.
int refuseStart(const std::string& why, bool onScreen);

}  // namespace tivrel::app
