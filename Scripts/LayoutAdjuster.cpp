/*
 * Measures the stack at scene start and shares out its height. start() brings the layout up to
 * date, finds the four tagged objects and stops if one is unusable; then the keyboard is fitted,
 * the board gets the remaining height, and a routine sizes the cells at the end of the frame.
 * Later steps read what earlier ones set: the keyboard's height, the board's height, the cell
 * side. The board's height is therefore set twice, first as room for the cells, then as the height
 * of its rows.
 */
#include "Scripts/LayoutAdjuster.h"

#include <algorithm>
#include <string>

#include "Scripts/Functions.h"
#include "Scripts/KeyboardLayout.h"
#include "platform/log.h"

namespace tivrel {
namespace {

// The background's top padding grows by the safe area less this much.
constexpr int kSafeAreaExtraTop = -40;
// Space kept free around the board beyond the background's spacing.
constexpr float kBoardMargin = 100;
// Width kept free beside the cells.
constexpr float kSideMargin = 80;
// The board ends this much shorter than its rows of cells.
constexpr float kBoardShortening = 40;
// Space kept free at each side of the keyboard.
constexpr float kKeyboardMargin = 8;
// The fixed shape the cells are fitted to.
constexpr int kCellsAcross = 5;
constexpr int kCellsDown = 6;

// Searches depth first in child order, so a match deep inside the first child wins over a direct
// child further on. Inactive children are skipped with everything below them, and `parent` itself
// is not tested.
Object* firstTaggedBelow(const Object& parent, std::string_view tag) {
  for (Object* child : parent.children()) {
    if (!child->activeSelf()) continue;
    if (child->tag() == tag) return child;
    if (Object* found = firstTaggedBelow(*child, tag)) return found;
  }
  return nullptr;
}

}  // namespace

void LayoutAdjuster::describe(Describer& d) {
  d.field("columns", columns);
  d.field("rows", rows);
}

Object* LayoutAdjuster::findTagged(std::string_view tag) const {
  Object* found = firstTaggedBelow(object(), tag);
  if (!found)
    log::error("[LayoutAdjuster] No object tagged \"" + std::string(tag) + "\" under \"" +
               object().name() + "\".");
  return found;
}

void LayoutAdjuster::start() {
  // The sizes read below are those of the current layout.
  rebuildLayoutNow(object());
  topButtons = findTagged("TopButtons");
  tries = findTagged("Tries");
  keyboard = findTagged("Keyboard");
  Object* background = findTagged("Background");
  backgroundLayoutGroup = background ? background->getComponent<VerticalLayout>() : nullptr;
  if (background && !backgroundLayoutGroup)
    log::error("[LayoutAdjuster] The object tagged \"Background\" has no VerticalLayout.");
  // The steps below use all four without testing them again; what is missing has been logged by
  // now.
  if (!topButtons || !tries || !keyboard || !backgroundLayoutGroup) return;

  startRoutine(Functions::AdjustForSafeArea(backgroundLayoutGroup, kSafeAreaExtraTop, true));
  AdjustKeyboard();
  AdjustLayoutSizes();
  startRoutine(DelayedAdjustCellSize());
}

void LayoutAdjuster::AdjustKeyboard() {
  const Padding& padding = backgroundLayoutGroup->padding();
  const float area = backgroundLayoutGroup->object().rect().width() -
                     float(padding.left + padding.right) - 2 * kKeyboardMargin;
  // A fit changes sizes, so the layout is rebuilt before AdjustLayoutSizes() reads the keyboard's
  // height.
  if (fitKeyboard(*keyboard, area)) rebuildLayoutNow(object());
}

void LayoutAdjuster::AdjustLayoutSizes() {
  const Padding& padding = backgroundLayoutGroup->padding();
  // Three stacked objects have two gaps, hence twice the spacing. With a height of 2000, buttons
  // 150, keyboard 500, paddings of 100 in total and spacing 20, the board gets 2000 - 150 - 500 -
  // 100 - 140 = 1110.
  const float height = object().rect().height() - topButtons->rect().height() -
                       keyboard->rect().height() - float(padding.top + padding.bottom) -
                       (2 * backgroundLayoutGroup->spacing() + kBoardMargin);
  tries->rect().setSizeWithCurrentAnchors(Axis::Vertical, height);
}

Routine LayoutAdjuster::DelayedAdjustCellSize() {
  co_await endOfFrame();
  // The board is tested again because the routine resumes later than start() checked it.
  if (!tries) co_return;
  AdjustTriesCellSize();
  AdjustTriesHeight();
}

void LayoutAdjuster::AdjustTriesCellSize() {
  auto* grid = tries->getComponent<GridLayout>();
  if (!grid) {
    log::error("[LayoutAdjuster] The board object \"Tries\" has no GridLayout.");
    return;
  }
  const Padding& padding = grid->padding();
  const Vec2 spacing = grid->spacing();
  const float availableWidth =
      tries->rect().width() -
      ((kCellsAcross - 1) * spacing.x + float(padding.left + padding.right) + kSideMargin);
  const float availableHeight =
      tries->rect().height() - ((kCellsDown - 1) * spacing.y + float(padding.top + padding.bottom));
  if (availableWidth <= 0 || availableHeight <= 0) {
    log::error(
        "Not enough space for GridLayout in Tries object. Available width or height is too small.");
    return;
  }
  // The tighter direction decides: with 600 by 900 free, 600 / 5 = 120 is less than 900 / 6 = 150,
  // so the side is 120.
  const float side = std::min(availableWidth / kCellsAcross, availableHeight / kCellsDown);
  grid->setCellSize({side, side});
}

// Must follow AdjustTriesCellSize(), which needs the height replaced here and sets the cell side
// read here. It counts `rows`, while the cells were fitted to kCellsDown. Six rows of 120 with
// spacing 10 and no padding give 50 + 720 - 40 = 730.
void LayoutAdjuster::AdjustTriesHeight() {
  auto* grid = tries->getComponent<GridLayout>();
  if (!grid) return;
  const Padding& padding = grid->padding();
  const float height = grid->spacing().y * float(rows - 1) + float(padding.top + padding.bottom) +
                       grid->cellSize().y * float(rows) - kBoardShortening;
  tries->rect().setSizeWithCurrentAnchors(Axis::Vertical, height);
}

}  // namespace tivrel
