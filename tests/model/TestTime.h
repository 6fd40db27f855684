#pragma once
// Points in time for the model tests, written as calendar values.
#include <chrono>

#include "Scripts/MainHandler.h"
#include "platform/time.h"

namespace tivrel::testtime {

/// The UTC time of a calendar date and time of day.
inline UtcTime utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                   int second = 0, int millisecond = 0) {
  using namespace std::chrono;
  return sys_days{std::chrono::year{year} / month / day} + hours{hour} + minutes{minute} +
         seconds{second} + milliseconds{millisecond};
}

/// An Israel-clock value of a calendar date and time of day.
inline IsraelTime israel(int year, unsigned month, unsigned day, int hour, int minute, int second) {
  return IsraelTime{utc(year, month, day, hour, minute, second).time_since_epoch()};
}

}  // namespace tivrel::testtime
