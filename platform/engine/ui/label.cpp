#include "platform/engine/ui/label.h"

namespace tivrel {

template <class T>
void Label::assign(T& field, T value) {
  if (field == value) return;
  field = std::move(value);
  markSceneChanged();
}

void Label::setText(std::string text) { assign(text_, std::move(text)); }
void Label::setFontSize(float size) { assign(fontSize_, size); }
void Label::setBold(bool on) { assign(bold_, on); }
void Label::setColor(Color c) { assign(color_, c); }
void Label::setAlignment(TextAlign a) { assign(alignment_, a); }
void Label::setDirection(TextDirection d) { assign(direction_, d); }
void Label::setWrap(bool on) { assign(wrap_, on); }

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
  d.field("raycastTarget", raycastTarget_);
}

}  // namespace tivrel
