#include "Scripts/Cell.h"

#include "Scripts/StatusColors.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace tivrel {

namespace {
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};
}  // namespace

void Cell::awake() {
  FOCUSED_BOX = "Images/GameScene/Light/WhiteBoxIndicator";
  UNFOCUSED_BOX = "Images/GameScene/Light/WhiteBox";
  FOCUSED_BOX_DARK = "Images/GameScene/Dark/WhiteBoxIndicator";
  UNFOCUSED_BOX_DARK = "Images/GameScene/Dark/WhiteBox";
}

Image* Cell::box() const {
  Image* image = getComponent<Image>();
  if (!image) log::error("[Cell] " + object().path() + " has no box image");
  return image;
}

Label* Cell::letterLabel() const {
  Label* label = object().getComponentInChildren<Label>(true);
  if (!label) log::error("[Cell] " + object().path() + " has no letter label");
  return label;
}

void Cell::focus() {
  if (Image* image = box()) image->setSprite(isDark ? FOCUSED_BOX_DARK : FOCUSED_BOX);
}

void Cell::unfocus() {
  if (Image* image = box()) image->setSprite(isDark ? UNFOCUSED_BOX_DARK : UNFOCUSED_BOX);
}

void Cell::changeValue(const std::string& value) {
  if (Label* label = letterLabel()) label->setText(value);
}

void Cell::setValue(const std::string& value) { changeValue(value); }

std::string Cell::getValue() const {
  const Label* label = letterLabel();
  return label ? label->text() : std::string();
}

void Cell::changeToNeutral() {
  unfocus();
  if (Label* label = letterLabel()) label->setColor(isDark ? kWhite : kBlack);
  changeColor(1, 1, 1, 1);
}

void Cell::changeToResult(LetterResult result) {
  if (Image* image = box()) image->setSprite(UNFOCUSED_BOX);
  if (Label* label = letterLabel()) label->setColor(statusInk(result));
  const Color c = statusColor(result);
  changeColor(c.r, c.g, c.b, c.a);
}

void Cell::changeToWrong() { changeToResult(LetterResult::Absent); }

void Cell::changeToHalfCorrect() { changeToResult(LetterResult::Elsewhere); }

void Cell::changeToCorrect() { changeToResult(LetterResult::InPlace); }

void Cell::hideValue() {
  if (Label* label = letterLabel()) label->setEnabled(false);
}

void Cell::showValue() {
  if (Label* label = letterLabel()) label->setEnabled(true);
}

void Cell::changeColor(float r, float g, float b, float a) {
  if (Image* image = box()) image->setColor(Color{r, g, b, a});
}

void Cell::describe(Describer& d) {
  d.field("cell", cell);
  d.field("row", row);
  d.field("isDark", isDark);
}

}  // namespace tivrel
