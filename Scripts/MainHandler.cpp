#include "Scripts/MainHandler.h"

#include <cstdio>

namespace tivrel {

using namespace std::chrono;

namespace {

unsigned weekdayNumber(local_days day) { return weekday{day}.c_encoding(); }

// The window's bounds are midnights without a zone, compared with the UTC time itself.
sys_days asUtc(local_days day) { return sys_days{day.time_since_epoch()}; }

}  // namespace

IsraelTime MainHandler::GetIsraelTime() { return GetIsraelTime(utcNow()); }

IsraelTime MainHandler::GetIsraelTime(UtcTime now) {
  const int year = static_cast<int>(year_month_day{floor<days>(now)}.year());
  const bool summer = now >= asUtc(GetDstStart(year)) && now < asUtc(GetDstEnd(year));
  return IsraelTime{now.time_since_epoch()} + hours{summer ? 3 : 2};
}

local_days MainHandler::GetDstStart(int year) {
  const local_days april2{std::chrono::year{year} / April / 2};
  return april2 - days{(12 - weekdayNumber(april2)) % 7};
}

local_days MainHandler::GetDstEnd(int year) {
  const local_days october25{std::chrono::year{year} / October / 25};
  return october25 + days{(7 - weekdayNumber(october25)) % 7};
}

std::string MainHandler::countdownText(IsraelTime israelNow) {
  const auto left = (floor<days>(israelNow) + days{1}) - israelNow;
  auto hoursLeft = duration_cast<hours>(left).count() % 24;
  auto minutesLeft = duration_cast<minutes>(left).count() % 60 + 1;
  if (minutesLeft == 60) {
    minutesLeft = 0;
    hoursLeft += 1;
  }
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d", static_cast<int>(hoursLeft),
                static_cast<int>(minutesLeft));
  return text;
}

}  // namespace tivrel
