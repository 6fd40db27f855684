#pragma once
// The game's static helpers: colour texts, names shown on right-to-left labels, day strings
// and the number of days between two of them.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/geometry.h"
#include "platform/time.h"

namespace tivrel {

class Functions {
 public:
  /// The colour of "#RRGGBB", "#RRGGBBAA" or a bare hexadecimal RRGGBBAA number (white space
  /// around it allowed). Throws std::invalid_argument when the text is not hexadecimal and
  /// std::out_of_range when it does not fit in 32 bits.
  static Color HexToColor(std::string_view hex);

  /// `input` reversed when it is made of Latin letters only, else `input` unchanged, so that a
  /// Latin name reads left to right on a right-to-left label.
  static std::string ReverseIfEnglishLettersOnly(std::string_view input);

  /// Today's day string (UTC+3 all year) in `format`: "dd"/"d" day, "MM"/"M" month, "yyyy" year,
  /// every other character as it stands.
  static std::string GetCurrentFormattedDate(std::string_view format);
  /// The day string of the UTC time `now` in `format`.
  static std::string GetCurrentFormattedDate(std::string_view format, UtcTime now);

  /// Whole days between two "dd/MM/yyyy" strings, never negative. Throws
  /// std::invalid_argument naming the first argument that is not such a date.
  static std::int32_t CalculateDaysBetweenDates(std::string_view date1, std::string_view date2);

 private:
  /// True when every character is a Latin letter A-Z or a-z (the empty text included).
  static bool IsEnglishLettersOnly(std::string_view input);
};

}  // namespace tivrel
