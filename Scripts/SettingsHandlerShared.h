#pragma once
// What the settings screen's source files share: the edit box's sprites and the log line for
// an object the scene lacks.
#include <string>

#include "Scripts/Functions.h"

namespace tivrel::settings {

/// The edit box at rest (the light theme's; `inTheme` gives the dark one).
inline constexpr const char* kEditBoxAtRest = "Images/SettingsScene/Light/editUsernameBlack";
/// The edit box while editing, or when the typed name is valid.
inline constexpr const char* kEditBoxValid = "Images/SplashScreen/Light/enterUsernameGreen";
/// The edit box when the typed name is not valid.
inline constexpr const char* kEditBoxInvalid = "Images/SplashScreen/Light/enterUsernameYellow";

/// A light-theme edit box sprite as the theme shows it: the dark theme has a dark box of the
/// same name under "Dark/", so no white box glares on the dark screen.
inline std::string inTheme(const std::string& lightSprite, bool dark) {
  const std::string light = "/Light/";
  const size_t at = lightSprite.find(light);
  if (!dark || at == std::string::npos) return lightSprite;
  return lightSprite.substr(0, at) + "/Dark/" + lightSprite.substr(at + light.size());
}

/// Logs that the scene lacks `what`; the screen goes on without it.
inline void missing(const std::string& what) { Functions::LogMissing("SettingsHandler", what); }

}  // namespace tivrel::settings
