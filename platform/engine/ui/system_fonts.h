#pragma once
// The system's own copy of the game's font, where the platform has system fonts.
#include <optional>
#include <string>

namespace tivrel::ui {

/// The file of DejaVu Sans (bold or regular) among the system's fonts; none when it has none.
std::optional<std::string> systemFontFile(bool bold);

}  // namespace tivrel::ui
