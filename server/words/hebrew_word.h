#pragma once
// Hebrew words as the game spells them: letters only, no vowel points, final forms
// (ך ם ן ף ץ) in the last place. Also the ISO-8859-8 form that the dictionary reads.
#include <optional>
#include <string>
#include <string_view>

namespace tivrel::server {

/// Letters of a daily word.
inline constexpr int kDailyWordLength = 5;

/// The number of letters when the text is Hebrew letters only (UTF-8); none otherwise.
std::optional<int> hebrewLetterCount(std::string_view utf8);
/// Why the text is not a daily word (five Hebrew letters, final forms exactly where the last
/// letter has one); empty when it is one.
std::string dailyWordProblem(std::string_view utf8);
/// The ISO-8859-8 bytes of a text of Hebrew letters; none when it holds anything else.
std::optional<std::string> hebrewToIso8859_8(std::string_view utf8);

}  // namespace tivrel::server
