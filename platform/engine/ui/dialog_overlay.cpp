/*
 * Builds a modal dialog out of ordinary scene objects and reports its outcome through one
 * callback. showDialogOverlay computes the card's height from the number of buttons, then places
 * title, message and buttons from the top down in the card's centred coordinates. The root's
 * DialogOverlay component owns the callback, and the button and backdrop listeners reach it
 * through a Ref. Whichever comes first, a click or the root's destruction, uses the callback up,
 * so later ones report nothing.
 */
#include "platform/engine/ui/dialog_overlay.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/label.h"

namespace tivrel::ui {
namespace {

// Layout units of the 1080-wide canvas: the card of the game's popups, 48 of padding inside.
constexpr float kCardWidth = 888;
constexpr float kPadding = 48;
// 888 - 2 * 48 = 792, the width shared by the title, the message and the button area.
constexpr float kInnerWidth = kCardWidth - 2 * kPadding;
constexpr float kTitleHeight = 96;
constexpr float kMessageHeight = 208;
constexpr float kGap = 24;
constexpr float kRowButtonHeight = 128;
constexpr float kStackedButtonHeight = 120;
constexpr size_t kMostInARow = 2;

// Splits 0xRRGGBB into channels of 0..1: 0x1A1A1B gives 26/255, 26/255 and 27/255. Alpha is passed
// separately.
constexpr Color hex(unsigned rgb, float alpha = 1) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255, static_cast<float>((rgb >> 8) & 0xFF) / 255,
          static_cast<float>(rgb & 0xFF) / 255, alpha};
}

struct Palette {
  std::string theme;
  Color text;
  Color muted;
};

Palette paletteOf(const DialogLook& look) {
  if (look.dark) return {"Dark", hex(0xF8F8F8), hex(0xA1A1A6)};
  return {"Light", hex(0x1A1A1B), hex(0x6E6E73)};
}

// The overlay's behaviour, on its root: answers once, when a button or the backdrop is
// clicked or when the scene takes the overlay down.
class DialogOverlay : public Component {
 public:
  explicit DialogOverlay(std::function<void(nativedialog::Answer)> answered)
      : answered_(std::move(answered)) {}

  // The answer goes out before the root is destroyed. In the other order onDestroy would report a
  // dismissal first and the chosen id would be lost.
  void choose(nativedialog::Answer answer) {
    finish(answer);
    object().engine().destroy(&object());
  }
  void onDestroy() override { finish(std::nullopt); }

 private:
  void finish(nativedialog::Answer answer) {
    if (!answered_) return;
    // The callback is moved to a local and the member emptied before the call, so a callback that
    // leads back here finds nothing to call. The explicit null is needed because a moved-from
    // std::function is not guaranteed to be empty.
    auto answered = std::move(answered_);
    answered_ = nullptr;
    answered(answer);
  }

  std::function<void(nativedialog::Answer)> answered_;
};

// A child centred at (x, y) from its parent's centre.
Object* centred(Engine& engine, const std::string& name, Object* parent, Vec2 at, Vec2 size) {
  Object* o = engine.createObject(name, parent);
  o->rect().setAnchorMin({0.5f, 0.5f});
  o->rect().setAnchorMax({0.5f, 0.5f});
  o->rect().setSizeDelta(size);
  o->rect().setAnchoredPosition(at);
  return o;
}

// Anchors on the parent's opposite corners with a zero size delta make the child exactly as large
// as its parent, also after the parent is resized.
Object* stretched(Engine& engine, const std::string& name, Object* parent) {
  Object* o = engine.createObject(name, parent);
  o->rect().setAnchorMin({0, 0});
  o->rect().setAnchorMax({1, 1});
  o->rect().setSizeDelta({0, 0});
  return o;
}

Label* addText(Object* o, const std::string& text, float size, bool bold, Color colour) {
  auto* label = o->addComponent<Label>();
  label->setText(text);
  label->setFontSize(size);
  label->setBold(bold);
  label->setColor(colour);
  label->setDirection(TextDirection::RightToLeft);
  label->setAlignment(TextAlign::MiddleCenter);
  label->setWrap(true);
  return label;
}

// The height of the button area without the gap above it. Two buttons share one row of 128; three
// are stacked as 3 * (120 + 24) - 24 = 408, the last one having no gap below.
float buttonsHeight(size_t count) {
  if (count == 0) return 0;
  if (count <= kMostInARow) return kRowButtonHeight;
  return static_cast<float>(count) * (kStackedButtonHeight + kGap) - kGap;
}

}  // namespace

Object* showDialogOverlay(Engine& engine, const nativedialog::Request& request,
                          const DialogLook& look,
                          std::function<void(nativedialog::Answer)> answered) {
  const Palette palette = paletteOf(look);
  Object* root = stretched(engine, "NativeDialog", nullptr);
  auto* overlay = root->addComponent<DialogOverlay>(std::move(answered));
  // Listeners test this Ref before use instead of keeping a raw pointer, as the overlay may be
  // gone when one runs.
  Ref<DialogOverlay> owner(overlay);

  Object* backdrop = stretched(engine, "NativeDialogBackdrop", root);
  backdrop->addComponent<Image>()->setColor(hex(0x000000, 0.5f));  // catches every click
  // Without the Button, a click on the backdrop has no listener and the dialog stays open.
  if (request.cancelable) {
    backdrop->addComponent<Button>()->addListener([owner] {
      if (owner) owner->choose(std::nullopt);
    });
  }

  const size_t count = request.buttons.size();
  const float buttons = buttonsHeight(count);
  // Two buttons give 96 + 96 + 24 + 208 + 48 + 128 = 600. With no buttons their area and the
  // double gap above it drop out, leaving 424.
  const float height =
      2 * kPadding + kTitleHeight + kGap + kMessageHeight + (count ? 2 * kGap + buttons : 0);
  Object* card = centred(engine, "NativeDialogCard", root, {0, 0}, {kCardWidth, height});
  card->addComponent<Image>()->setSprite("Images/Common/" + palette.theme + "/card");

  // The upper edge of the next block, with y up from the card's centre. At height 600 it starts at
  // 252, moves to 132 for the message and to -124 for the buttons, whose row ends at -252, one
  // padding above the card's bottom edge.
  float top = height / 2 - kPadding;
  addText(centred(engine, "NativeDialogTitle", card, {0, top - kTitleHeight / 2},
                  {kInnerWidth, kTitleHeight}),
          request.title, 60, true, palette.text);
  top -= kTitleHeight + kGap;
  addText(centred(engine, "NativeDialogMessage", card, {0, top - kMessageHeight / 2},
                  {kInnerWidth, kMessageHeight}),
          request.message, 40, false, palette.muted);
  top -= kMessageHeight + 2 * kGap;

  const bool inARow = count <= kMostInARow;
  // Two buttons get (792 - 24) / 2 = 384 each, centred at x 204 and then -204. The test of count
  // keeps zero buttons from underflowing count - 1 and dividing by zero.
  const float rowWidth =
      inARow && count ? (kInnerWidth - static_cast<float>(count - 1) * kGap) / count : kInnerWidth;
  for (size_t i = 0; i < count; ++i) {
    const auto place = static_cast<float>(i);
    // In a row the first button is the rightmost, as the text reads.
    const Vec2 at =
        inARow ? Vec2{kInnerWidth / 2 - rowWidth / 2 - place * (rowWidth + kGap),
                      top - kRowButtonHeight / 2}
               : Vec2{0, top - kStackedButtonHeight / 2 - place * (kStackedButtonHeight + kGap)};
    const Vec2 size{rowWidth, inARow ? kRowButtonHeight : kStackedButtonHeight};
    Object* button = centred(engine, "NativeDialogButton" + std::to_string(i), card, at, size);
    // The last button is primary, so a single button is too.
    const bool primary = i + 1 == count;
    button->addComponent<Image>()->setSprite(
        primary ? "Images/Common/pillGreen" : "Images/Common/" + palette.theme + "/pillOutline");
    const int id = request.buttons[i].id;
    button->addComponent<Button>()->addListener([owner, id] {
      if (owner) owner->choose(id);
    });
    Object* label = stretched(engine, "Label", button);
    addText(label, request.buttons[i].label, 40, true, primary ? hex(0x1A1A1B) : palette.text);
  }

  // Moves the root behind all other roots, the last index being one less than their count.
  root->setSiblingIndex(static_cast<int>(engine.rootCount()) - 1);
  return root;
}

}  // namespace tivrel::ui
