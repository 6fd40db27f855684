/*
 * Checks how a UTC moment maps to a game day, which begins at 21:00 UTC, and how such a day is
 * written as text and parsed back from a schedule date.
 */
#include "server/words/game_day.h"

#include <gtest/gtest.h>

namespace tivrel::server {
namespace {

using namespace std::chrono;

sys_seconds utc(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  return sys_days{year{y} / m / d} + hours{hh} + minutes{mm} + seconds{ss};
}

// One moment with the two texts of its game day: day/month/year and the schedule's year-month-day.
struct DayCase {
  sys_seconds moment;
  const char* dayString;
  const char* scheduleDate;
};

void PrintTo(const DayCase& c, std::ostream* os) { *os << c.dayString; }

class GameDayAt : public ::testing::TestWithParam<DayCase> {};

TEST_P(GameDayAt, BeginsAtTwentyOneHundredUtc) {
  const auto& c = GetParam();
  const auto day = gameDay(c.moment);
  EXPECT_EQ(gameDayString(day), c.dayString);
  EXPECT_EQ(scheduleDateString(day), c.scheduleDate);
}

// The pairs one second apart pin the exact boundary. The last case lands on a leap day: 28
// February 2024 at 21:30 already belongs to the 29th.
INSTANTIATE_TEST_SUITE_P(
    WinterSummerAndYearEnd, GameDayAt,
    ::testing::Values(DayCase{utc(2026, 1, 4, 20, 59, 59), "04/01/2026", "2026-01-04"},
                      DayCase{utc(2026, 1, 4, 21, 0, 0), "05/01/2026", "2026-01-05"},
                      DayCase{utc(2026, 7, 14, 20, 59, 59), "14/07/2026", "2026-07-14"},
                      DayCase{utc(2026, 7, 14, 21, 0, 0), "15/07/2026", "2026-07-15"},
                      DayCase{utc(2026, 12, 31, 21, 0, 0), "01/01/2027", "2027-01-01"},
                      DayCase{utc(2024, 2, 28, 21, 30, 0), "29/02/2024", "2024-02-29"}));

TEST(ScheduleDate, ParsesOnlyRealCalendarDates) {
  EXPECT_EQ(parseScheduleDate("2026-03-05"), sys_days{year{2026} / 3 / 5});
  EXPECT_EQ(parseScheduleDate("2024-02-29"), sys_days{year{2024} / 2 / 29});
  // Covers days and months that don't exist, missing zero padding, another field order, a trailing
  // space, non-digits and empty text.
  for (const char* bad :
       {"2026-02-29", "2026-13-01", "2026-3-5", "05/03/2026", "2026-03-05 ", "abcd-ef-gh", ""}) {
    EXPECT_FALSE(parseScheduleDate(bad)) << bad;
  }
}

}  // namespace
}  // namespace tivrel::server
