// UTF-8 decoding, UTF-16 length and character-class matching, done on code points so that
// Hebrew letters are single characters (byte-wise patterns would split them).
#include <algorithm>

#include "platform/crypto.h"

namespace tivrel::crypto {
namespace {

constexpr char32_t kReplacement = U'\uFFFD';

// The length of the sequence a lead byte starts (0 for a byte that cannot start one), the bits
// of the lead byte that belong to the code point, and the smallest code point the length may
// encode (longer forms of smaller values are invalid).
struct Lead {
  int length;
  std::uint8_t payloadMask;
  char32_t minimum;
};

Lead leadOf(std::uint8_t byte) {
  if (byte < 0x80) return {1, 0x7F, 0};
  if ((byte & 0xE0) == 0xC0) return {2, 0x1F, 0x80};
  if ((byte & 0xF0) == 0xE0) return {3, 0x0F, 0x800};
  if ((byte & 0xF8) == 0xF0) return {4, 0x07, 0x10000};
  return {0, 0, 0};
}

bool isContinuation(char byte) { return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80; }

}  // namespace

std::vector<std::string> utf8Characters(std::string_view utf8) {
  std::vector<std::string> characters;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = 1;
    while (i + n < utf8.size() && isContinuation(utf8[i + n])) ++n;
    characters.emplace_back(utf8.substr(i, n));
    i += n;
  }
  return characters;
}

std::u32string decodeUtf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = leadOf(static_cast<std::uint8_t>(utf8[i]));
    if (lead.length == 0 || i + static_cast<std::size_t>(lead.length) > utf8.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    char32_t point = static_cast<std::uint8_t>(utf8[i]) & lead.payloadMask;
    bool valid = true;
    for (int k = 1; k < lead.length && valid; ++k) {
      const auto next = static_cast<std::uint8_t>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      point = (point << 6) | (next & 0x3F);
    }
    valid =
        valid && point >= lead.minimum && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
    if (!valid) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(point);
    i += lead.length;
  }
  return out;
}

std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (const char32_t point : decodeUtf8(utf8)) units += point > 0xFFFF ? 2 : 1;
  return units;
}

bool matchesCharacterClass(std::string_view utf8,
                           std::initializer_list<CodePointRange> characterClass) {
  const auto points = decodeUtf8(utf8);
  return !points.empty() && std::all_of(points.begin(), points.end(), [&](char32_t point) {
    return std::any_of(characterClass.begin(), characterClass.end(),
                       [point](const CodePointRange& range) {
                         return point >= range.first && point <= range.last;
                       });
  });
}

}  // namespace tivrel::crypto
