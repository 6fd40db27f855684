#pragma once
// What the settings screen's source files share: the edit box's sprites and the log line for
// an object the scene lacks.
#include <string>

#include "Scripts/Functions.h"

namespace tivrel::settings {

/// The edit box at rest (both themes).
inline constexpr const char* kEditBoxAtRest = "Images/SettingsScene/Light/editUsernameBlack";
/// The edit box while editing, or when the typed name is valid (both themes).
inline constexpr const char* kEditBoxValid = "Images/SplashScreen/Light/enterUsernameGreen";
/// The edit box when the typed name is not valid (both themes).
inline constexpr const char* kEditBoxInvalid = "Images/SplashScreen/Light/enterUsernameYellow";

/// Logs that the scene lacks `what`; the screen goes on without it.
inline void missing(const std::string& what) { Functions::LogMissing("SettingsHandler", what); }

}  // namespace tivrel::settings
