// UTF-16 length and character-class matching of UTF-8 texts, with the username rule's class:
// Hebrew letters alef to tav (final forms included) and ASCII digits.
#include <gtest/gtest.h>

#include "platform/crypto.h"

namespace tivrel::crypto {
namespace {

bool hebrewLettersAndDigits(std::string_view text) {
  return matchesCharacterClass(text, {{U'\u05D0', U'\u05EA'}, {U'0', U'9'}});
}

TEST(Utf16Length, CountsCodeUnitsNotBytes) {
  struct Case {
    std::string text;
    std::size_t units;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"שלום", 4},
      {"אבג123", 6},
      {"\xF0\x9F\x98\x80", 2},  // one code point above U+FFFF: a surrogate pair
      {"א\xF0\x9F\x98\x80"
       "1",
       4},
      {"\xFF\xFE", 2},  // bytes that start nothing: one replacement each
      {"\xD7", 1},      // a sequence cut short
  };
  for (const auto& c : cases) EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
}

TEST(Utf8Characters, SplitsATextIntoItsCharacters) {
  struct Case {
    std::string text;
    std::vector<std::string> characters;
  };
  const Case cases[] = {
      {"", {}},
      {"שלום", {"ש", "ל", "ו", "ם"}},
      {"a1ץ", {"a", "1", "ץ"}},
      {"\xF0\x9F\x99\x82x", {"\xF0\x9F\x99\x82", "x"}},
      {"\x80"
       "a",
       {"\x80", "a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8Characters(c.text), c.characters) << c.text;
}

TEST(DecodeUtf8, ReplacesEveryByteOfAnInvalidSequence) {
  struct Case {
    std::string bytes;
    std::u32string points;
  };
  const Case cases[] = {
      {"a\xD7\x90", U"a\u05D0"},
      {"\xC0\x80", U"\uFFFD\uFFFD"},            // an over-long form of U+0000
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a UTF-16 surrogate
      {"\xD7"
       "a",
       U"\uFFFDa"},                                       // a lead byte without its continuation
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.points);
}

TEST(MatchesCharacterClass, AcceptsHebrewLettersAndDigitsOnly) {
  struct Case {
    std::string text;
    bool matches;
  };
  const Case cases[] = {
      {"אב", true},        {"דניאל2024", true}, {"1234567890", true},
      {"ךםןףץ", true},                                               // final forms
      {"את", true},                                                  // the ends of the range
      {"", false},         {"dana", false},     {"דנה לוי", false},  // a space
      {"דָנה", false},                                                // a vowel point
      {"דנה-לוי", false},                                            // punctuation
      {"\xD7\x8F", false},                                           // U+05CF, just below alef
      {"\xD7\xAB", false},                                           // U+05EB, just after tav
      {"אב\xFF", false},                                             // invalid UTF-8
      {"٣", false},                                                  // a digit of another script
  };
  for (const auto& c : cases) EXPECT_EQ(hebrewLettersAndDigits(c.text), c.matches) << c.text;
}

}  // namespace
}  // namespace tivrel::crypto
