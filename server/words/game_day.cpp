/*
 * Converts between moments, game days and their two text forms. A game day is held as a plain
 * calendar day, already shifted from UTC, so the formatting and parsing functions apply no offset
 * of their own.
 */
#include "server/words/game_day.h"

#include <cstdio>

namespace tivrel::server {
namespace {

constexpr std::chrono::hours kGameDayOffset{3};

std::chrono::year_month_day civil(std::chrono::sys_days day) {
  return std::chrono::year_month_day{day};
}

bool allDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

// Callers check with allDigits first; at most four digits arrive, so the value cannot overflow.
int number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::chrono::sys_days gameDay(std::chrono::system_clock::time_point moment) {
  // At 21:30 UTC on a Monday the sum is 00:30 on Tuesday, so Tuesday is the game day.
  return std::chrono::floor<std::chrono::days>(moment + kGameDayOffset);
}

std::string gameDayString(std::chrono::sys_days day) {
  const auto date = civil(day);
  char text[16];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(date.day()),
                static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
  return text;
}

std::string scheduleDateString(std::chrono::sys_days day) {
  const auto date = civil(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

std::optional<std::chrono::sys_days> parseScheduleDate(std::string_view text) {
  // The length test comes first because it makes the fixed positions after it valid.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = text.substr(0, 4), month = text.substr(5, 2), day = text.substr(8, 2);
  if (!allDigits(year) || !allDigits(month) || !allDigits(day)) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{number(year)},
                                         std::chrono::month{static_cast<unsigned>(number(month))},
                                         std::chrono::day{static_cast<unsigned>(number(day))}};
  // "02-30" has the right form but names no day; converted unchecked, it would run on into March.
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days{date};
}

}  // namespace tivrel::server
