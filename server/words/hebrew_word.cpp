#include "server/words/hebrew_word.h"

#include <vector>

namespace tivrel::server {
namespace {

// Hebrew letters are U+05D0..U+05EA: two UTF-8 bytes, 0xD7 then 0x90..0xAA.
constexpr unsigned char kLead = 0xD7;
constexpr unsigned char kFirst = 0x90;
constexpr unsigned char kLast = 0xAA;
// ISO-8859-8 puts the same letters, in the same order, at 0xE0..0xFA.
constexpr unsigned char kIsoFirst = 0xE0;

// Offsets of the letters from alef: each final form and the form used elsewhere.
struct FinalPair {
  int final;
  int regular;
};
constexpr FinalPair kFinalPairs[] = {{10, 11}, {13, 14}, {15, 16}, {19, 20}, {21, 22}};

// Letter offsets from alef; none when the text holds anything but Hebrew letters.
std::optional<std::vector<int>> letterOffsets(std::string_view utf8) {
  if (utf8.size() % 2 != 0) return std::nullopt;
  std::vector<int> offsets;
  for (std::size_t i = 0; i < utf8.size(); i += 2) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const auto trail = static_cast<unsigned char>(utf8[i + 1]);
    if (lead != kLead || trail < kFirst || trail > kLast) return std::nullopt;
    offsets.push_back(trail - kFirst);
  }
  return offsets;
}

const FinalPair* finalPairOf(int offset) {
  for (const auto& pair : kFinalPairs) {
    if (pair.final == offset || pair.regular == offset) return &pair;
  }
  return nullptr;
}

}  // namespace

std::optional<int> hebrewLetterCount(std::string_view utf8) {
  const auto offsets = letterOffsets(utf8);
  if (!offsets) return std::nullopt;
  return static_cast<int>(offsets->size());
}

std::string dailyWordProblem(std::string_view utf8) {
  const auto offsets = letterOffsets(utf8);
  if (!offsets) return "not Hebrew letters only";
  if (offsets->size() != kDailyWordLength) {
    return "has " + std::to_string(offsets->size()) + " letters, not " +
           std::to_string(kDailyWordLength);
  }
  for (std::size_t i = 0; i < offsets->size(); ++i) {
    const FinalPair* pair = finalPairOf((*offsets)[i]);
    if (!pair) continue;
    const bool last = i + 1 == offsets->size();
    if (last && (*offsets)[i] == pair->regular) return "last letter needs its final form";
    if (!last && (*offsets)[i] == pair->final) return "final form before the last letter";
  }
  return "";
}

std::optional<std::string> hebrewToIso8859_8(std::string_view utf8) {
  const auto offsets = letterOffsets(utf8);
  if (!offsets) return std::nullopt;
  std::string iso;
  for (int offset : *offsets) iso.push_back(static_cast<char>(kIsoFirst + offset));
  return iso;
}

}  // namespace tivrel::server
