#pragma once
// One key of the on-screen Hebrew keyboard: types its letter into the game and shows the
// evaluation colour it was given last. The key object carries an image (its face), a button
// and, in its subtree, a label (the letter).
#include <string>

#include "Scripts/Scoring.h"
#include "Scripts/Tries.h"
#include "platform/engine.h"

namespace tivrel {

class Button;
class GameHandler;
class Image;
class Label;

class LetterKey : public Component {
 public:
  /// The key's letter, one character; set in the scene.
  std::string letter;
  /// The key's button.
  Ref<Button> button;
  /// The scene's game component.
  Ref<GameHandler> gameHandler;
  /// The board; kept for the scene, not used by the key.
  Ref<Tries> tries;

  /// Finds the game component, labels the key and wires its button.
  void start() override;
  /// Plays the click and types `letter` into the game.
  void setNextLetter(const std::string& letter);
  /// `letter`.
  const std::string& getLetter() const { return letter; }
  /// Not in the word: grey key, white letter.
  void changeToWrong();
  /// Elsewhere in the word: yellow (or blue) key, black letter.
  void changeToHalfCorrect();
  /// In place: green (or orange) key, black letter.
  void changeToCorrect();
  /// Scene field "letter".
  void describe(Describer& d) override;

 private:
  /// Colours the key's face.
  void changeColor(float r, float g, float b, float a);
  /// A coloured look: the face in the result's colour, the letter in its ink.
  void changeToResult(LetterResult result);
  /// The letter label in the key's subtree, or null.
  Label* letterLabel() const;
};

}  // namespace tivrel
