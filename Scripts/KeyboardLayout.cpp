/*
 * Fits a keyboard to a given width by giving the letter keys of its active rows one common size.
 * The rows are collected first; the largest letter count and the widest gap then set the key
 * width, and the height follows from it. Sizes are written only after that, with a row's other
 * keys sharing the width its letters leave.
 */
#include "Scripts/KeyboardLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Scripts/LetterKey.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace tivrel {

namespace {

// A key is at least this many times as tall as it is wide, so a thumb hits it.
constexpr float kTallness = 1.3f;

// Points into the keyboard's object tree without owning it, so the rows are collected anew for
// each fit.
struct KeyRow {
  Object* row;
  HorizontalLayout* layout;
  std::vector<Object*> letters;
  std::vector<Object*> others;
};

std::vector<KeyRow> rowsOf(Object& keyboard) {
  std::vector<KeyRow> rows;
  for (Object* child : keyboard.children()) {
    if (!child->activeSelf()) continue;
    auto* layout = child->getComponent<HorizontalLayout>();
    if (!layout) continue;
    KeyRow row{child, layout, {}, {}};
    for (Object* key : child->children()) {
      if (!key->activeSelf()) continue;
      (key->getComponent<LetterKey>() ? row.letters : row.others).push_back(key);
    }
    rows.push_back(row);
  }
  return rows;
}

void setSize(Object& object, float width, float height) {
  object.rect().setSizeDelta({width, height});
}

}  // namespace

std::optional<KeyboardFit> fitKeyboard(Object& keyboard, float areaWidth) {
  const std::vector<KeyRow> rows = rowsOf(keyboard);
  size_t columns = 0;
  float sceneHeight = 0;
  for (const KeyRow& row : rows) {
    columns = std::max(columns, row.letters.size());
    sceneHeight = std::max(sceneHeight, row.row->rect().sizeDelta().y);
  }
  // A keyboard drawn as one piece, without rows of letter keys, keeps the scene's size.
  if (columns == 0) return std::nullopt;
  float widestGap = 0;
  for (const KeyRow& row : rows) widestGap = std::max(widestGap, row.layout->spacing());
  // Ten columns, a gap of 10 and a width of 1000 give (1000 - 90) / 10 = 91; the height is then
  // ceil(118.3) = 119 unless a row is already taller.
  const float keyWidth = (areaWidth - float(columns - 1) * widestGap) / float(columns);
  // Gaps alone can use up the width; returning here leaves the sizes untouched.
  if (keyWidth <= 0) {
    log::error("[KeyboardLayout] " + keyboard.path() + " has no room for its keys");
    return std::nullopt;
  }
  const KeyboardFit fit{areaWidth, keyWidth,
                        std::max(sceneHeight, std::ceil(kTallness * keyWidth))};
  for (const KeyRow& row : rows) {
    setSize(*row.row, fit.width, fit.keyHeight);
    for (Object* key : row.letters) setSize(*key, fit.keyWidth, fit.keyHeight);
    if (row.others.empty()) continue;
    const size_t keys = row.letters.size() + row.others.size();
    // Seven letters of 91 and two other keys with gaps of 10 leave 1000 - 637 - 80 = 283, so 141.5
    // each.
    const float left = fit.width - float(row.letters.size()) * fit.keyWidth -
                       float(keys - 1) * row.layout->spacing();
    const float otherWidth = std::max(left / float(row.others.size()), fit.keyWidth);
    for (Object* key : row.others) setSize(*key, otherWidth, fit.keyHeight);
  }
  float height = float(rows.size()) * fit.keyHeight;
  // Without a VerticalLayout the rows are counted as touching.
  if (auto* column = keyboard.getComponent<VerticalLayout>())
    height += float(rows.size() - 1) * column->spacing();
  setSize(keyboard, fit.width, height);
  return fit;
}

}  // namespace tivrel
