/*
 * Setters share one helper that marks the label changed only when a value differs, and shownText
 * prepares the character order for right-to-left drawing.
 */
#include "platform/engine/ui/label.h"

#include <algorithm>

namespace tivrel {

template <class T>
void Label::assign(T& field, T value) {
  if (field == value) return;
  field = std::move(value);
  markChanged();
}

void Label::setText(std::string text) { assign(text_, std::move(text)); }
void Label::setFontSize(float size) { assign(fontSize_, size); }
void Label::setBold(bool on) { assign(bold_, on); }
void Label::setColor(Color c) { assign(color_, c); }
void Label::setAlignment(TextAlign a) { assign(alignment_, a); }
void Label::setDirection(TextDirection d) { assign(direction_, d); }
void Label::setWrap(bool on) { assign(wrap_, on); }
void Label::setDigitsLeftToRight(bool on) { assign(digitsLeftToRight_, on); }

std::string Label::shownText() const {
  if (!digitsLeftToRight_ || direction_ != TextDirection::RightToLeft) return text_;
  // Laid out from the right one character after another, a reversed run reads left to right.
  std::string shown = text_;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // Working on bytes is enough: those of non-ASCII characters never match '0' to '9', so no
  // character is split. "דני12" becomes "דני21", which laid out from the right shows 12 in reading
  // order.
  for (auto run = shown.begin(); run != shown.end();) {
    if (!isDigit(*run)) {
      ++run;
      continue;
    }
    // Only unbroken digits form a run: "10:25" becomes "01:52", each side reversed on its own.
    auto end = std::find_if_not(run, shown.end(), isDigit);
    std::reverse(run, end);
    run = end;
  }
  return shown;
}

void Label::describe(Describer& d) {
  d.field("text", text_);
  d.field("fontSize", fontSize_);
  d.field("bold", bold_);
  d.field("color", color_);
  d.field("alignment", alignment_,
          {"TopLeft", "TopCenter", "TopRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
           "BottomLeft", "BottomCenter", "BottomRight"});
  d.field("direction", direction_, {"LeftToRight", "RightToLeft"});
  d.field("wrap", wrap_);
  d.field("digitsLeftToRight", digitsLeftToRight_);
  d.field("raycastTarget", raycastTarget_);
}

}  // namespace tivrel
