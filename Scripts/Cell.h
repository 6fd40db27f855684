#pragma once
// One letter box of the board: its letter, its focus, the evaluation colours and its motions
// (a pop, a flip, a hop, a shake). The cell object carries an image (the box) and, in its
// subtree, a label (the letter). Motions change only how the cell is drawn; with motion
// reduced they show their end at once.
#include <functional>
#include <string>

#include "Scripts/Scoring.h"
#include "platform/engine.h"

namespace tivrel {

class Image;
class Label;

class Cell : public Component {
 public:
  /// Position in its row, 0 to 4; set in the scene.
  int cell = 0;
  /// Its row, 0 to 5; set in the scene.
  int row = 0;
  /// True for a cell of the dark-theme board; set in the scene.
  bool isDark = false;
  /// Box sprite of the focused light cell.
  std::string FOCUSED_BOX;
  /// Box sprite of an unfocused light cell (also the box of every coloured cell).
  std::string UNFOCUSED_BOX;
  /// Box sprite of the focused dark cell.
  std::string FOCUSED_BOX_DARK;
  /// Box sprite of an unfocused dark cell.
  std::string UNFOCUSED_BOX_DARK;

  /// Loads the four box sprites by path.
  void awake() override;
  /// Shows the focused box of its theme.
  void focus();
  /// Shows the unfocused box of its theme.
  void unfocus();
  /// Sets the letter.
  void changeValue(const std::string& value);
  /// Sets the letter (the same as changeValue).
  void setValue(const std::string& value);
  /// The letter shown.
  std::string getValue() const;
  /// The uncoloured look: unfocused box of its theme, white tint, letter of its theme.
  void changeToNeutral();
  /// Not in the word: grey box, white letter.
  void changeToWrong();
  /// Elsewhere in the word: yellow (or blue) box, black letter.
  void changeToHalfCorrect();
  /// In place: green (or orange) box, black letter.
  void changeToCorrect();
  /// Hides the letter (a screenshot of the board without its letters).
  void hideValue();
  /// Shows the letter again.
  void showValue();
  /// Scene fields "cell", "row", "isDark".
  void describe(Describer& d) override;

  /// A letter was typed in: the box grows a little and comes back.
  void pop();
  /// Turns the box over after `delay` seconds: its height shrinks to nothing about its middle
  /// and comes back, and `turnedLook` is applied at the middle (at once with motion reduced).
  void flip(double delay, std::function<void()> turnedLook);
  /// Jumps up and back after `delay` seconds.
  void hop(double delay);
  /// Shakes sideways and settles.
  void shake();
  /// True while a motion runs or waits to start.
  bool moving() const;
  /// Ends the motions at once, each showing its end.
  void stopMotion();

 private:
  /// Tints the box.
  void changeColor(float r, float g, float b, float a);
  /// The box image on the cell's own object, or null (logged).
  Image* box() const;
  /// The letter label in the cell's subtree, or null (logged).
  Label* letterLabel() const;
  /// A coloured look: the light unfocused box in the result's colour, the letter in its ink.
  void changeToResult(LetterResult result);
  /// Starts a motion in its slot, ending the one there first.
  void startMotion(RoutineHandle& slot, Routine motion);

  /// The motion that scales the box (pop, flip) and the one that moves it (hop, shake).
  RoutineHandle scaleMotion_, offsetMotion_;
};

}  // namespace tivrel
