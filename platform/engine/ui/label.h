#pragma once
// A text label. Scene fields: "text" (UTF-8), "fontSize" (layout units), "bold", "color",
// "alignment" (TopLeft … BottomRight, default MiddleCenter), "direction" (LeftToRight, the
// default, or RightToLeft), "wrap" (wrap lines within the rectangle's width),
// "raycastTarget" (default false: text lets clicks through to what lies below),
// "digitsLeftToRight" (a right-to-left label shows each run of digits in reading order, for
// text the player types or chose: a name "דני12" then ends in "12", not "21").
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/ui/text_style.h"

namespace tivrel {

class Label : public Component {
 public:
  /// The text, UTF-8.
  const std::string& text() const { return text_; }
  void setText(std::string text);
  /// The font size in layout units (the glyphs' em height).
  float fontSize() const { return fontSize_; }
  void setFontSize(float size);
  /// DejaVu Sans Bold instead of DejaVu Sans.
  bool bold() const { return bold_; }
  void setBold(bool on);
  /// The text colour.
  Color color() const { return color_; }
  void setColor(Color c);
  /// Where the text sits in the rectangle.
  TextAlign alignment() const { return alignment_; }
  void setAlignment(TextAlign a);
  /// RightToLeft lays characters out from the right edge with no reordering.
  TextDirection direction() const { return direction_; }
  void setDirection(TextDirection d);
  /// True: lines wrap within the rectangle's width.
  bool wrap() const { return wrap_; }
  void setWrap(bool on);
  /// True: a right-to-left label shows runs of digits left to right.
  bool digitsLeftToRight() const { return digitsLeftToRight_; }
  void setDigitsLeftToRight(bool on);
  /// The text in the order its characters are laid out: the text itself, or with each run of
  /// digits reversed when a right-to-left label shows digits left to right.
  std::string shownText() const;
  /// True when the label catches pointer clicks.
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }

  /// Scene fields.
  void describe(Describer& d) override;

 private:
  template <class T>
  void assign(T& field, T value);

  std::string text_;
  float fontSize_ = 48;
  bool bold_ = false;
  Color color_{0, 0, 0, 1};
  TextAlign alignment_ = TextAlign::MiddleCenter;
  TextDirection direction_ = TextDirection::LeftToRight;
  bool wrap_ = false;
  bool digitsLeftToRight_ = false;
  bool raycastTarget_ = false;
};

}  // namespace tivrel
