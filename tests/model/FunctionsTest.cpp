/*
 * Checks the text, colour and date helpers of Functions with tables of inputs and expected
 * results. Each loop names its case in a trace, so a failure shows which row caused it. Rejected
 * input is tested apart from accepted input, because callers depend on the exception type and, for
 * dates, on the exact message.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Scripts/Functions.h"
#include "tests/model/TestTime.h"

namespace tivrel {
namespace {

using testtime::utc;

// Scales 0 to 255 down to the 0 to 1 range of Color, so 128 becomes about 0.502.
Color bytes(int r, int g, int b, int a) {
  return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

TEST(HexToColorTest, ReadsHashedAndBareColourTexts) {
  struct Case {
    std::string hex;
    Color expected;
  };
  // A hashed text with six digits gets full alpha, but a bare one is read as a 32-bit number with
  // red in the top byte. "30B800" is therefore 0x0030B800: red 0, green 0x30, blue 0xB8 and alpha
  // 0. Blanks around the text are ignored.
  const Case cases[] = {
      {"#807E89", bytes(128, 126, 137, 255)},  {"#30B800", bytes(48, 184, 0, 255)},
      {"#30B800FF", bytes(48, 184, 0, 255)},   {"30B800FF", bytes(48, 184, 0, 255)},
      {"#FFB80080", bytes(255, 184, 0, 128)},  {"#ffb800", bytes(255, 184, 0, 255)},
      {" 30B800FF\t", bytes(48, 184, 0, 255)}, {"30B800", bytes(0, 0x30, 0xB8, 0)},
      {"#00000000", bytes(0, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    const Color color = Functions::HexToColor(c.hex);
    EXPECT_FLOAT_EQ(color.r, c.expected.r);
    EXPECT_FLOAT_EQ(color.g, c.expected.g);
    EXPECT_FLOAT_EQ(color.b, c.expected.b);
    EXPECT_FLOAT_EQ(color.a, c.expected.a);
  }
}

TEST(HexToColorTest, RejectsTextsThatAreNotHexadecimal) {
  for (const char* hex : {"", "   ", "#30B8", "0x30B800", "#30B80G", "red", "# 30B800"}) {
    SCOPED_TRACE(hex);
    EXPECT_THROW(Functions::HexToColor(hex), std::invalid_argument);
  }
}

TEST(HexToColorTest, RejectsNumbersBeyond32Bits) {
  // Nine valid hex digits make a number too large for 32 bits, which is reported differently from
  // text that is not hexadecimal.
  EXPECT_THROW(Functions::HexToColor("130B800FF"), std::out_of_range);
}

TEST(ReverseIfEnglishLettersOnlyTest, ReversesOnlyLatinLetterTexts) {
  struct Case {
    std::string input, expected;
  };
  // A single digit, space or non-Latin letter leaves the whole text as it was. "Danaé" shows why:
  // reversing its bytes would break the two-byte é.
  const Case cases[] = {
      {"Dana", "anaD"},   {"a", "a"},     {"xYz", "zYx"},
      {"Dana1", "Dana1"}, {"דנה", "דנה"}, {"Dana Cohen", "Dana Cohen"},
      {"Danaé", "Danaé"}, {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Functions::ReverseIfEnglishLettersOnly(c.input), c.expected);
  }
}

TEST(GetCurrentFormattedDateTest, DayChangesAt2100UtcAllYear) {
  struct Case {
    UtcTime now;
    std::string format, expected;
  };
  // The day is UTC plus three hours in January and July alike, with no change for summer time:
  // 21:00 becomes 00:00 of the next day. 20:59:59.999 must not round up, and the later rows cross
  // a year's end and reach a leap day.
  const Case cases[] = {
      {utc(2026, 1, 5, 20, 59, 59), "dd/MM/yyyy", "05/01/2026"},
      {utc(2026, 1, 5, 21, 0, 0), "dd/MM/yyyy", "06/01/2026"},
      {utc(2026, 7, 14, 20, 59, 59), "dd/MM/yyyy", "14/07/2026"},
      {utc(2026, 7, 14, 21, 0, 0), "dd/MM/yyyy", "15/07/2026"},
      {utc(2026, 1, 4, 20, 59, 59, 999), "d-M-yyyy", "4-1-2026"},
      {utc(2026, 1, 4, 21, 0, 0), "d-M-yyyy", "5-1-2026"},
      {utc(2026, 7, 14, 21, 0, 0), "d-M-yyyy", "15-7-2026"},
      {utc(2025, 12, 31, 21, 0, 0), "dd/MM/yyyy", "01/01/2026"},
      {utc(2024, 2, 28, 21, 30, 0), "d-M-yyyy", "29-2-2024"},
      {utc(2026, 11, 20, 12, 0, 0), "dd/MM/yyyy", "20/11/2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Functions::GetCurrentFormattedDate(c.format, c.now), c.expected);
  }
}

TEST(CalculateDaysBetweenDatesTest, CountsWholeDaysInEitherOrder) {
  struct Case {
    std::string date1, date2;
    int expected;
  };
  // 28 February to 1 March is 2 days in 2024, a leap year, and 1 in 2025.
  const Case cases[] = {
      {"28/02/2024", "01/03/2024", 2},   {"01/03/2024", "28/02/2024", 2},
      {"01/01/2026", "31/12/2025", 1},   {"31/12/2025", "01/01/2026", 1},
      {"05/01/2026", "05/01/2026", 0},   {"28/02/2025", "01/03/2025", 1},
      {"01/01/2025", "01/01/2026", 365},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date1 + " " + c.date2);
    EXPECT_EQ(Functions::CalculateDaysBetweenDates(c.date1, c.date2), c.expected);
  }
}

TEST(CalculateDaysBetweenDatesTest, ReportsTheFirstMalformedDate) {
  const std::string date1Message = "Invalid format for date1. Expected format: dd/MM/yyyy";
  const std::string date2Message = "Invalid format for date2. Expected format: dd/MM/yyyy";
  struct Case {
    std::string date1, date2;
    // Refers to one of the two strings above, which must outlive the table.
    const std::string& message;
  };
  // Two digits and slashes are not enough: 30/02/2024 fails because the day does not exist. When
  // both dates are bad, the first is the one reported.
  const Case cases[] = {
      {"1/3/2024", "01/03/2024", date1Message},
      {"01/03/2024", "1/3/2024", date2Message},
      {"1/3/2024", "garbage", date1Message},
      {" 01/03/2024", "01/03/2024", date1Message},
      {"01/03/2024", "01/03/2024 ", date2Message},
      {"01-03-2024", "01/03/2024", date1Message},
      {"30/02/2024", "01/03/2024", date1Message},
      {"01/03/2024", "01/13/2024", date2Message},
      {"", "", date1Message},
      {"01/03/2024", "00/03/2024", date2Message},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.date1 + "' '" + c.date2 + "'");
    // Catching by hand allows the whole message to be compared; an exception of another type would
    // escape and fail the test.
    try {
      Functions::CalculateDaysBetweenDates(c.date1, c.date2);
      ADD_FAILURE() << "no error raised";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace tivrel
