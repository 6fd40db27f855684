/*
 * Draws one letter box: its sprite, tint and letter colour, with short motions on top. Looks are
 * applied at once, while motions run as routines in two slots, one for scale and one for offset,
 * so a pop replaces a flip but can run beside a hop. A flip carries the look to show at its middle
 * and applies it even when stopped early. `awake` must run before any look is set, because the
 * sprite paths are empty until then.
 */
#include "Scripts/Cell.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "Scripts/Functions.h"
#include "Scripts/MotionSetting.h"
#include "Scripts/StatusColors.h"
#include "platform/log.h"
#include "platform/motion.h"
#include "platform/ui.h"

namespace tivrel {

namespace {
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

constexpr double kPopSeconds = 0.1;
constexpr float kPopGrowth = 0.12f;
// One half of the flip; the whole turn takes 0.4 seconds after its delay.
constexpr double kFlipHalfSeconds = 0.2;
constexpr double kHopSeconds = 0.3;
constexpr float kHopHeight = 48;  // layout units
constexpr double kShakeSeconds = 0.4;
constexpr float kShakeWidth = 24;  // layout units
constexpr float kShakeSwings = 3;

constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

/// The flip: the look changes at the middle; the box is whole again however the flip ends.
Routine flipping(Ref<Object> box, double delay, std::function<void()> look) {
  motion::Running counted;
  // Owns what it settles: a coroutine's parameters may be gone before its locals.
  struct Settle {
    Ref<Object> box;
    std::function<void()> look;
    // Runs when the flip ends and also when its routine is destroyed midway. `look` is still set
    // only if the middle was not reached, so a stopped flip cannot leave the cell with its old
    // look or squashed.
    ~Settle() {
      if (look) look();
      if (box) box->rect().setShownScale({1, 1});
    }
  } settle{box, std::move(look)};
  if (delay > 0) co_await waitSeconds(delay);
  // Each motion is made before it is awaited: a temporary with a non-trivial capture in a
  // co_await expression is destroyed twice by GCC 12.
  Routine down = motion::tween(kFlipHalfSeconds, [box](float t) {
    // The height follows a quarter of a cosine: 1 at the start, about 0.71 at t = 0.5 and 0 at the
    // end, where the look can change unseen. The sine below brings it back.
    if (box) box->rect().setShownScale({1, std::cos(t * kQuarterTurn)});
  });
  co_await std::move(down);
  // Emptying the field before the call keeps the destructor from applying the look a second time.
  if (auto turned = std::exchange(settle.look, nullptr)) turned();
  Routine up = motion::tween(kFlipHalfSeconds, [box](float t) {
    if (box) box->rect().setShownScale({1, std::sin(t * kQuarterTurn)});
  });
  co_await std::move(up);
}

/// A move of the box by `offset(t)` after `delay` seconds.
Routine shifting(Ref<Object> box, double delay, double seconds, std::function<Vec2(float)> offset) {
  motion::Running counted;
  if (delay > 0) co_await waitSeconds(delay);
  Routine shift = motion::tween(seconds, [box, offset](float t) {
    // The last step sets a plain zero, so the box ends exactly in its place whatever `offset(1)`
    // gives.
    if (box) box->rect().setShownOffset(t >= 1 ? Vec2{} : offset(t));
  });
  co_await std::move(shift);
}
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
  // The tint left by an earlier result has to go back to white, or it would still colour the
  // neutral sprite.
  changeColor(1, 1, 1, 1);
}

void Cell::changeToResult(LetterResult result) {
  // The light sprite serves both themes, so a result colour tints the same picture on either
  // board.
  if (Image* image = box()) image->setSprite(UNFOCUSED_BOX);
  if (Label* label = letterLabel()) label->setColor(statusInk(result));
  const Color c = statusColor(result);
  changeColor(c.r, c.g, c.b, c.a);
}

void Cell::changeToWrong() { changeToResult(LetterResult::Absent); }

void Cell::changeToHalfCorrect() { changeToResult(LetterResult::Elsewhere); }

void Cell::changeToCorrect() { changeToResult(LetterResult::InPlace); }

void Cell::hideValue() {
  // Only the drawing is switched off; the text stays in the label and `getValue` still returns it.
  if (Label* label = letterLabel()) label->setEnabled(false);
}

void Cell::showValue() {
  if (Label* label = letterLabel()) label->setEnabled(true);
}

void Cell::changeColor(float r, float g, float b, float a) {
  if (Image* image = box()) image->setColor(Color{r, g, b, a});
}

void Cell::startMotion(RoutineHandle& slot, Routine motion) {
  // The old motion ends before the new one takes its slot, so two routines do not write the same
  // scale or offset, and a look still waiting in a flip is applied first.
  stopRoutine(slot);
  slot = startRoutine(std::move(motion));
}

void Cell::pop() {
  if (motionSetting::reduced()) return;
  startMotion(scaleMotion_, motion::tween(kPopSeconds, [box = Ref<Object>(&object())](float t) {
                const float s = 1 + kPopGrowth * motion::outAndBack(t);
                if (box) box->rect().setShownScale({s, s});
              }));
}

void Cell::flip(double delay, std::function<void()> turnedLook) {
  if (motionSetting::reduced()) {
    // Ends a flip that is still waiting, so that its older look lands before the new one and not
    // over it. The delay is skipped as well.
    stopRoutine(scaleMotion_);
    if (turnedLook) turnedLook();
    return;
  }
  startMotion(scaleMotion_, flipping(Ref<Object>(&object()), delay, std::move(turnedLook)));
}

void Cell::hop(double delay) {
  if (motionSetting::reduced()) return;
  startMotion(offsetMotion_, shifting(Ref<Object>(&object()), delay, kHopSeconds, [](float t) {
                return Vec2{0, kHopHeight * motion::outAndBack(t)};
              }));
}

void Cell::shake() {
  if (motionSetting::reduced()) return;
  startMotion(offsetMotion_, shifting(Ref<Object>(&object()), 0, kShakeSeconds, [](float t) {
                // Three full swings that fade out linearly. At t = 0.25 the sine is -1 and the
                // offset is 24 * -1 * 0.75 = -18 layout units.
                const float swing = std::sin(t * kShakeSwings * 2 * std::numbers::pi_v<float>);
                return Vec2{kShakeWidth * swing * (1 - t), 0};
              }));
}

// A delayed flip or hop counts from its start, because the delay is waited for inside the same
// routine.
bool Cell::moving() const { return routineRunning(scaleMotion_) || routineRunning(offsetMotion_); }

void Cell::stopMotion() {
  stopRoutine(scaleMotion_);
  stopRoutine(offsetMotion_);
}

void Cell::describe(Describer& d) {
  d.field("cell", cell);
  d.field("row", row);
  d.field("isDark", isDark);
}

}  // namespace tivrel
