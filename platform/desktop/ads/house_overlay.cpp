/*
 * Builds a full-screen advertisement as a small object tree and runs its countdown. buildOverlay
 * puts the behaviour on the root, gives it the label and records the root in the slot behind
 * onScreen(), which overlayOnScreen() reads. Updates turn elapsed game time into whole seconds
 * until none are left and onWatched fires. The close button and the object's destruction both end
 * in finish(), which empties the slot and reports whether the ad was watched.
 */
#include "platform/desktop/ads/house_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/ads/ad_layer.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/screen.h"

namespace tivrel::ads::desktop {
namespace {

// The aspect of the full-screen creatives (1080 x 1920), kept when they are shown.
constexpr float kCreativeWidth = 1080;
constexpr float kCreativeHeight = 1920;
constexpr float kMargin = 48;
constexpr float kCloseSize = 96;
const Color kWhite{1, 1, 1, 1};

Ref<Object>& onScreen() {
  static Ref<Object> overlay;
  return overlay;
}

// Layout units between the top of the screen and the top of the safe area.
float topInset() {
  const screen::SafeArea safe = screen::safeArea();
  // The safe area's y counts from the bottom, so y + height is its top edge. On a screen 2000
  // pixels high, y 100 and height 1800 leave 100 pixels above, or 50 units at scale 2.
  const float pixels = static_cast<float>(screen::height()) - (safe.y + safe.height);
  return std::max(0.0f, pixels) / screen::scale();
}

// A child held by its upper corner at the root's upper left or upper right, inside the margin.
Object* cornerChild(Engine& engine, Object* root, const std::string& name, bool right, Vec2 size) {
  Object* o = engine.createObject(name, root);
  const float side = right ? 1.0f : 0.0f;
  o->rect().setAnchorMin({side, 1});
  o->rect().setAnchorMax({side, 1});
  o->rect().setPivot({side, 1});
  o->rect().setSizeDelta(size);
  o->rect().setAnchoredPosition({right ? -kMargin : kMargin, -kMargin - topInset()});
  return o;
}

}  // namespace

HouseAdOverlay::HouseAdOverlay(double countdownSeconds, OverlayEvents events)
    : countdown_(countdownSeconds), events_(std::move(events)) {}

void HouseAdOverlay::awake() { startTime_ = object().engine().clock().gameTime(); }

double HouseAdOverlay::elapsed() const { return object().engine().clock().gameTime() - startTime_; }

int HouseAdOverlay::secondsLeft() const {
  if (watched_) return 0;
  // Rounding up keeps the label at 1 until the time is really over: 0.3 seconds left gives 1, and
  // an overrun is held at 0.
  return static_cast<int>(std::ceil(std::max(0.0, countdown_ - elapsed())));
}

void HouseAdOverlay::update() {
  if (watched_) return;
  const int left = secondsLeft();
  if (left > 0) {
    if (label_) label_->setText(std::to_string(left));
    // Asks to be woken when the number next changes: with 4.3 seconds left the label shows 5, and
    // it turns to 4 after 4.3 - 4 = 0.3 seconds.
    object().engine().wakeWithin(countdown_ - elapsed() - (left - 1));
    return;
  }
  // Set before the callback, so that closing the overlay from inside onWatched already reports it
  // as watched.
  watched_ = true;
  if (label_) label_->object().setActive(false);
  if (events_.onWatched) events_.onWatched();
}

void HouseAdOverlay::close() {
  // Reports first and destroys second; when onDestroy calls finish() again, finished_ makes it
  // return at once.
  finish();
  object().engine().destroy(&object());
}

void HouseAdOverlay::onDestroy() { finish(); }

void HouseAdOverlay::finish() {
  if (finished_) return;
  finished_ = true;
  // Emptied before onClosed runs, so overlayOnScreen() is already false inside that callback. The
  // comparison keeps a slot that has passed to another overlay.
  if (onScreen() == &object()) onScreen() = nullptr;
  if (events_.onClosed) events_.onClosed(watched_);
}

Object* buildOverlay(Engine& engine, const OverlayLook& look, OverlayEvents events) {
  Object* root = engine.createObject(look.name);
  root->rect().setAnchorMin({0, 0});
  root->rect().setAnchorMax({1, 1});
  root->rect().setSizeDelta({0, 0});
  root->addComponent<Image>()->setColor({0, 0, 0, 1});
  root->addComponent<AdLayer>(Layer::FullScreen);

  Object* creative = engine.createObject("AdCreative", root);
  const float width = screen::canvasWidth();
  // The creative spans the canvas width and its height follows from the aspect: a width of 540
  // gives 960.
  creative->rect().setSizeDelta({width, width * kCreativeHeight / kCreativeWidth});
  creative->addComponent<Image>()->setSprite(look.creative);

  Object* counter = cornerChild(engine, root, "AdCountdown", false, {kCloseSize * 2, kCloseSize});
  auto* label = counter->addComponent<Label>();
  label->setBold(true);
  label->setFontSize(64);
  label->setColor(kWhite);
  label->setAlignment(TextAlign::MiddleLeft);
  label->setText(std::to_string(static_cast<int>(std::ceil(look.countdownSeconds))));

  auto* overlay = root->addComponent<HouseAdOverlay>(look.countdownSeconds, std::move(events));
  overlay->setCountdownLabel(label);
  Object* close = cornerChild(engine, root, "AdCloseButton", true, {kCloseSize, kCloseSize});
  close->addComponent<Image>()->setSprite("Images/Common/Dark/close");
  Ref<HouseAdOverlay> owner(overlay);
  close->addComponent<Button>()->addListener([owner] {
    if (owner) owner->close();
  });
  root->setSiblingIndex(static_cast<int>(engine.rootCount()) - 1);
  onScreen() = Ref<Object>(root);
  return root;
}

bool overlayOnScreen() { return static_cast<bool>(onScreen()); }

}  // namespace tivrel::ads::desktop
