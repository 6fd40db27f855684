/*
 * Checks the clock arithmetic behind the daily game: turning UTC into Israel time with a two or
 * three hour offset, and turning Israel time into the four-digit countdown to midnight. Each
 * moment is passed in as an argument, so nothing depends on the machine's clock or time zone. The
 * last two tests join the steps, feeding a converted time to the countdown at the moment the
 * game's date changes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Scripts/Functions.h"
#include "Scripts/MainHandler.h"
#include "tests/model/TestTime.h"

namespace tivrel {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using testtime::israel;
using testtime::utc;

// Hours the Israel clock is ahead of UTC at `now`.
long offsetAt(UtcTime now) {
  // An Israel time counts its local clock reading from the epoch, so subtracting the UTC count
  // leaves the offset. The cast drops any part of an hour: an offset of 2 h 59 min would read as
  // 2.
  return std::chrono::duration_cast<hours>(MainHandler::GetIsraelTime(now).time_since_epoch() -
                                           now.time_since_epoch())
      .count();
}

TEST(IsraelClockTest, SummerWindowRunsFromItsStartDayToItsEndDayAtMidnightUtc) {
  struct Case {
    int year;
    unsigned startMonth, startDay, endDay;  // the window ends in October
  };
  // The window includes its start and excludes its end: one millisecond before the start gives 2
  // and the start itself 3, while at the end it is 2 again. The days differ by year, so each year
  // is its own row.
  const Case cases[] = {
      {2025, 3, 31, 26}, {2026, 4, 1, 25}, {2027, 4, 2, 31}, {2028, 3, 28, 29}, {2029, 3, 29, 28}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    const UtcTime start = utc(c.year, c.startMonth, c.startDay);
    const UtcTime end = utc(c.year, 10, c.endDay);
    EXPECT_EQ(offsetAt(utc(c.year, 1, 1)), 2);
    EXPECT_EQ(offsetAt(start - milliseconds{1}), 2);
    EXPECT_EQ(offsetAt(start), 3);
    EXPECT_EQ(offsetAt(utc(c.year, 7, 1, 12)), 3);
    EXPECT_EQ(offsetAt(end - milliseconds{1}), 3);
    EXPECT_EQ(offsetAt(end), 2);
    EXPECT_EQ(offsetAt(utc(c.year, 12, 31, 23, 59, 59)), 2);
  }
}

TEST(IsraelClockTest, KeepsTheTimeOfDayAndAddsTheOffset) {
  // One minute of UTC separates these two lines, yet the Israel clock goes from 01:59 to 03:00,
  // skipping the hour from 02:00.
  EXPECT_EQ(MainHandler::GetIsraelTime(utc(2026, 3, 31, 23, 59, 0)), israel(2026, 4, 1, 1, 59, 0));
  EXPECT_EQ(MainHandler::GetIsraelTime(utc(2026, 4, 1, 0, 0, 0)), israel(2026, 4, 1, 3, 0, 0));
}

TEST(CountdownTest, ShowsHoursAndMinutesLeftCountingTheMinuteInProgress) {
  struct Case {
    IsraelTime now;
    std::string expected;
  };
  // The minute in progress counts as a whole one: at 21:15:30 there are 2 h 44 min 30 s left,
  // shown as 0245. The extra minute carries into the hours, so 1 h 59 min 30 s becomes 0200. On an
  // exact minute it is added too, which makes noon 1201.
  const Case cases[] = {
      {israel(2026, 1, 5, 21, 15, 30), "0245"},
      {israel(2026, 1, 5, 22, 0, 30), "0200"},
      {israel(2026, 1, 5, 23, 59, 59), "0001"},
      {israel(2026, 1, 6, 0, 0, 30), "2400"},
      {israel(2026, 1, 5, 12, 0, 0), "1201"},
      {israel(2026, 1, 5, 12, 34, 59), "1126"},
      // At midnight itself a whole day is left, whose hours component is 0.
      {israel(2026, 1, 6, 0, 0, 0), "0001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(MainHandler::countdownText(c.now), c.expected);
  }
}

TEST(CountdownTest, WinterDayChangeComesWithAnHourAndAMinuteOnTheCountdown) {
  // 21:00 UTC is 23:00 in Israel in winter, so the date changes an hour before local midnight. The
  // countdown then still has that hour, plus the added minute: 0101.
  const UtcTime dayChange = utc(2026, 1, 5, 21, 0, 0);
  const UtcTime justBefore = dayChange - std::chrono::seconds{1};
  EXPECT_NE(Functions::GetCurrentFormattedDate("dd/MM/yyyy", justBefore),
            Functions::GetCurrentFormattedDate("dd/MM/yyyy", dayChange));
  EXPECT_EQ(MainHandler::countdownText(MainHandler::GetIsraelTime(dayChange)), "0101");
}

TEST(CountdownTest, SummerDayChangeComesAtIsraelMidnight) {
  const UtcTime dayChange = utc(2026, 7, 14, 21, 0, 0);
  EXPECT_EQ(MainHandler::GetIsraelTime(dayChange), israel(2026, 7, 15, 0, 0, 0));
  // One hour after the change it is 01:00 in Israel, leaving 23 hours and the added minute.
  EXPECT_EQ(MainHandler::countdownText(MainHandler::GetIsraelTime(dayChange + hours{1})), "2301");
}

}  // namespace
}  // namespace tivrel
