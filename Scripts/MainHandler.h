#pragma once
// The main screen's controller. For now it holds the Israel clock (UTC+2, UTC+3 inside the
// summer window) and the countdown text to the next midnight of that clock.
#include <chrono>
#include <string>

#include "platform/time.h"

namespace tivrel {

/// A date and time of day on the Israel clock, with no zone attached.
using IsraelTime = std::chrono::local_time<std::chrono::milliseconds>;

class MainHandler {
 public:
  /// The Israel clock now.
  static IsraelTime GetIsraelTime();
  /// The Israel clock at the UTC time `now`.
  static IsraelTime GetIsraelTime(UtcTime now);
  /// The four digits "HHMM" of the time left until the next midnight after `israelNow`, the
  /// minute in progress counted as a whole minute.
  static std::string countdownText(IsraelTime israelNow);

 private:
  /// 00:00 of the first day of the summer window of `year`.
  static std::chrono::local_days GetDstStart(int year);
  /// 00:00 of the first day after the summer window of `year`.
  static std::chrono::local_days GetDstEnd(int year);
};

}  // namespace tivrel
