#pragma once
// The driver's built-in commands, in groups, and the argument readers they share.
#include <functional>
#include <optional>
#include <string>

#include "app/driver/driver.h"
#include "platform/time.h"

namespace tivrel::driver {

/// frames, wait, until, settle, clock.
void addTimeCommands(Driver& driver);
/// click, type, key, text, active, color, sprite, screenshot, tree.
void addUiCommands(Driver& driver);
/// pref, pause, focus, quit, log, net.
void addAppCommands(Driver& driver);

/// The text without leading and trailing blanks.
std::string trim(const std::string& text);
/// A whole number from lo to hi, the whole text; none otherwise.
std::optional<long long> readCount(const std::string& text, long long lo, long long hi);
/// A finite number of seconds from 0 to hi, the whole text; none otherwise.
std::optional<double> readSeconds(const std::string& text, double hi);
/// "true" or "false"; none otherwise.
std::optional<bool> readBool(const std::string& text);
/// A UTC time written "YYYY-MM-DDTHH:MM:SS[.fff]Z" (or "+00:00" instead of Z); none otherwise.
std::optional<UtcTime> readUtc(const std::string& text);

/// The first active object in tree order named name that passes accept (any, when empty).
Object* findActive(Engine& engine, const std::string& name,
                   const std::function<bool(const Object&)>& accept = {});

}  // namespace tivrel::driver
