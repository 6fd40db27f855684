#pragma once
// The judgement of a guess against the word: one result for each letter of the word, each
// position judged alone. The game's only scoring rule; the board, the keys and the stored game
// all take their results from here.
#include <cstdint>
#include <string_view>
#include <vector>

namespace tivrel {

/// What a position of a guess shows; the values are those kept in the stored game.
enum class LetterResult : std::int32_t {
  /// Not judged yet: the uncoloured look of a cell.
  Neutral = -1,
  /// The letter is not in the word.
  Absent = 0,
  /// The letter is in the word, at another place.
  Elsewhere = 1,
  /// The letter stands at this place of the word.
  InPlace = 2,
};

/// The result of a stored value; any value but 0, 1 and 2 is Neutral.
LetterResult resultOfStored(std::int32_t stored);
/// The stored value of a result.
constexpr std::int32_t storedOf(LetterResult result) { return static_cast<std::int32_t>(result); }

/// The results of `guess` against `word`, one for each character (UTF-8) of the word, in order.
/// Position i is InPlace when the guess has the word's character there, else Elsewhere when the
/// word holds that character anywhere, else Absent. Letters are not counted: a letter that
/// occurs once in the word is Elsewhere at every out-of-place position it stands in. Characters
/// compare exactly (a final form is not its regular letter); a guess shorter than the word is
/// Absent where it has no character.
std::vector<LetterResult> scoreGuess(std::string_view guess, std::string_view word);

}  // namespace tivrel
