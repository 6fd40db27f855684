#include "Scripts/PopupMotion.h"

#include "Scripts/MotionSetting.h"
#include "platform/motion.h"
#include "platform/ui.h"

namespace tivrel {

namespace {
constexpr double kOpenSeconds = 0.2;
constexpr double kCloseSeconds = 0.15;
/// The card's size, as a part of its own, when the popup is drawn hidden.
constexpr float kSmallestCard = 0.9f;
}  // namespace

void PopupMotion::setShown(Object* popup, bool shown) {
  if (!popup) return;
  if (motionSetting::reduced()) {
    popup->setActive(shown);
    return;
  }
  if (!shown && !popup->activeSelf()) return;
  PopupMotion* m = popup->getComponent<PopupMotion>();
  if (!m) m = popup->addComponent<PopupMotion>();
  if (shown && !popup->activeSelf()) {
    popup->setActive(true);
    m->showAt(0);
  } else if (m->closing_ != shown) {
    return;  // already opening or open, or already closing
  }
  // A motion under way turns back from where it is drawn.
  const float now = m->openness_;
  m->stopRoutine(m->motion_);
  m->showAt(now);
  m->closing_ = !shown;
  m->takeClicks(shown);
  m->motion_ = m->startRoutine(shown ? m->opening() : m->closing());
}

void PopupMotion::onEnable() {
  closing_ = false;
  takeClicks(true);
  showAt(1);
}

GroupOpacity& PopupMotion::opacity() {
  GroupOpacity* g = getComponent<GroupOpacity>();
  return g ? *g : *object().addComponent<GroupOpacity>();
}

void PopupMotion::showAt(float t) {
  openness_ = t;
  opacity().setAlpha(t);
  const float s = kSmallestCard + (1 - kSmallestCard) * t;
  for (Object* card : object().children()) card->rect().setShownScale({s, s});
}

void PopupMotion::takeClicks(bool on) {
  GroupOpacity& g = opacity();
  g.setInteractable(on);
  g.setBlocksRaycasts(on);
}

Routine PopupMotion::opening() {
  const float from = openness_;
  // Made before it is awaited: GCC 12 destroys a co_await expression's temporaries twice.
  Routine grow =
      motion::tween(kOpenSeconds * (1 - from), [self = Ref<PopupMotion>(this), from](float t) {
        if (self) self->showAt(from + (1 - from) * motion::easeOut(t));
      });
  co_await std::move(grow);
}

Routine PopupMotion::closing() {
  const float from = openness_;
  Routine fade =
      motion::tween(kCloseSeconds * from, [self = Ref<PopupMotion>(this), from](float t) {
        if (self) self->showAt(from * (1 - t));
      });
  co_await std::move(fade);
  // Hidden at rest, so that it shows whole however it is shown next.
  closing_ = false;
  showAt(1);
  takeClicks(true);
  object().setActive(false);
}

}  // namespace tivrel
