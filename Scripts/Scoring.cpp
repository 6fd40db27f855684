/*
 * Judges a guess position by position and turns stored numbers back into results. Both texts are
 * split into characters first, so a letter of several bytes takes one position.
 */
#include "Scripts/Scoring.h"

#include <algorithm>
#include <string>

#include "platform/crypto.h"

namespace tivrel {

LetterResult resultOfStored(std::int32_t stored) {
  switch (stored) {
    case storedOf(LetterResult::Absent):
      return LetterResult::Absent;
    case storedOf(LetterResult::Elsewhere):
      return LetterResult::Elsewhere;
    case storedOf(LetterResult::InPlace):
      return LetterResult::InPlace;
    default:
      return LetterResult::Neutral;
  }
}

std::vector<LetterResult> scoreGuess(std::string_view guess, std::string_view word) {
  const std::vector<std::string> g = crypto::utf8Characters(guess);
  const std::vector<std::string> w = crypto::utf8Characters(word);
  std::vector<LetterResult> results;
  results.reserve(w.size());
  for (size_t i = 0; i < w.size(); ++i) {
    // The loop follows the word's length, so characters of the guess beyond it are ignored.
    if (i >= g.size()) {
      results.push_back(LetterResult::Absent);
    } else if (g[i] == w[i]) {
      results.push_back(LetterResult::InPlace);
    } else {
      // For the word "abcd" the guess "aaxb" gives InPlace, Elsewhere, Absent, Elsewhere: the
      // second "a" still counts although the word's only "a" is already matched.
      const bool inWord = std::find(w.begin(), w.end(), g[i]) != w.end();
      results.push_back(inWord ? LetterResult::Elsewhere : LetterResult::Absent);
    }
  }
  return results;
}

}  // namespace tivrel
