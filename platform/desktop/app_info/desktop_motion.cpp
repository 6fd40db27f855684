/*
 * Finds out from the user's GTK settings files whether animations are turned off.
 * prefersReducedMotion locates the config directory, then passes the text of each file it can open
 * to gtkAnimationsEnabled, GTK 4 before GTK 3. The first file with an answer decides; without one,
 * motion is not reduced.
 */
#include "platform/desktop/app_info/desktop_motion.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tivrel::desktop {
namespace {

std::string trimmed(const std::string& text) {
  // The carriage return is included because getline leaves one at the end of every line of a CRLF
  // file.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::filesystem::path configHome() {
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".config";
  return {};
}

}  // namespace

std::optional<bool> gtkAnimationsEnabled(const std::string& settingsText) {
  std::istringstream lines(settingsText);
  std::string line;
  bool inSettings = false;
  std::optional<bool> found;
  while (std::getline(lines, line)) {
    line = trimmed(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[') {
      inSettings = lower(line) == "[settings]";
      continue;
    }
    const auto eq = line.find('=');
    if (!inSettings || eq == std::string::npos) continue;
    if (lower(trimmed(line.substr(0, eq))) != "gtk-enable-animations") continue;
    const std::string value = lower(trimmed(line.substr(eq + 1)));
    // An unrecognised value leaves found as it was, so the last recognised one wins.
    if (value == "false" || value == "0" || value == "no") found = false;
    if (value == "true" || value == "1" || value == "yes") found = true;
  }
  return found;
}

bool prefersReducedMotion() {
  const std::filesystem::path home = configHome();
  if (home.empty()) return false;
  for (const char* version : {"gtk-4.0", "gtk-3.0"}) {
    std::ifstream file(home / version / "settings.ini");
    if (!file) continue;
    std::ostringstream text;
    text << file.rdbuf();
    if (const auto enabled = gtkAnimationsEnabled(text.str())) return !*enabled;
  }
  return false;
}

}  // namespace tivrel::desktop
