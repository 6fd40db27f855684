#pragma once
// Resources loaded by path under resources/ ("Images/MainScene/…", "Sounds/pop",
// "Scenes/GameScene", "Words/…"). A missing resource is a logged warning, never a crash.
// In the browser they are packed with the game and found under /resources.
#include <optional>
#include <string>

#include "platform/task.h"

namespace tivrel::resources {

/// The resources folder (found beside the program, in the install prefix, or set).
const std::string& root();
/// Sets the resources folder; an empty dir returns to the one found beside the program.
void setRoot(const std::string& dir);
/// The file for a resource path, trying the known extensions (.svg, .png, .wav, .ogg,
/// .json, .txt) when the path has none; none when missing.
std::optional<std::string> find(const std::string& path);
/// The whole file as bytes; the reason when it is missing (a warning, as find gives) or cannot
/// be read.
Result<std::string> readText(const std::string& path);

}  // namespace tivrel::resources
