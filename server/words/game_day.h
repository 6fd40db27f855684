#pragma once
// The game's day: the calendar date at a fixed UTC+3 through the whole year, so that a new
// day begins at 21:00 UTC. Days are counted from 1970-01-01.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tivrel::server {

/// The game day that a moment falls in.
std::chrono::sys_days gameDay(std::chrono::system_clock::time_point moment);
/// The day as the game writes it: "dd/MM/yyyy".
std::string gameDayString(std::chrono::sys_days day);
/// The day as a schedule entry's id: "yyyy-MM-dd".
std::string scheduleDateString(std::chrono::sys_days day);
/// A "yyyy-MM-dd" calendar date; none when malformed or not a real date.
std::optional<std::chrono::sys_days> parseScheduleDate(std::string_view text);

}  // namespace tivrel::server
