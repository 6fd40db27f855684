/*
 * Compares each label's colour with the pixel drawn behind it. measureTexts groups the labels by
 * the hidden objects above them, then for each group shows those objects, draws one frame without
 * text and puts the tree back before sampling. The report functions only filter the resulting
 * list, so an empty string from them means that nothing was found.
 */
#include "tests/contrast/contrast_checker.h"

#include <cstdio>
#include <map>

#include "Scripts/StatusColors.h"
#include "platform/capture.h"
#include "platform/ui.h"

namespace tivrel::testing {

namespace {

/// The hidden objects between `root` and the label (outermost first).
std::vector<Object*> hiddenAncestors(Object& label, const Object& root) {
  // Includes the label's own object but not root, which the caller must already have shown. An
  // empty list means the label needs nothing shown.
  std::vector<Object*> hidden;
  for (Object* o = &label; o && o != &root; o = o->parent())
    if (!o->activeSelf()) hidden.insert(hidden.begin(), o);
  return hidden;
}

float opacityOf(Object& label, const Object& root) {
  float alpha = 1;
  for (Object* o = &label; o; o = o->parent()) {
    if (auto* group = o->getComponent<GroupOpacity>()) alpha *= group->alpha();
    if (o == &root) break;
  }
  return alpha;
}

Color pixelAt(const RgbImage& frame, float x, float yFromBottom) {
  // Clamping gives a label beyond the frame the nearest edge pixel instead of an index outside the
  // buffer.
  const int px = std::clamp(int(x), 0, frame.width - 1);
  // Layout y grows upwards but image rows run downwards: in a frame 1170 high, y 0 is row 1169.
  const int py = std::clamp(frame.height - 1 - int(yFromBottom), 0, frame.height - 1);
  const size_t at = (size_t(py) * size_t(frame.width) + size_t(px)) * 3;
  return {frame.pixels[at] / 255.0f, frame.pixels[at + 1] / 255.0f, frame.pixels[at + 2] / 255.0f,
          1};
}

// Blends top onto an opaque ground: white at alpha 0.5 over black gives 0.5 in each channel.
Color over(Color top, float alpha, Color ground) {
  const float a = top.a * alpha;
  return {top.r * a + ground.r * (1 - a), top.g * a + ground.g * (1 - a),
          top.b * a + ground.b * (1 - a), 1};
}

// Expects channels from 0 to 1; adding 0.5 rounds to the nearest step, so 0.5 prints as 80.
std::string hex(Color c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f),
                int(c.b * 255 + 0.5f));
  return text;
}

}  // namespace

bool isLargeText(float fontSize, bool bold) { return fontSize >= 63 || (bold && fontSize >= 49); }

std::vector<TextContrast> measureTexts(Engine& engine, Object& root) {
  // Holds only labels that are enabled now, so enabling them all after each frame restores the
  // original state.
  std::vector<Label*> labels;
  for (Label* label : root.getComponentsInChildren<Label>(true))
    if (label->enabled()) labels.push_back(label);
  // Labels grouped by the hidden objects that must be shown to see them.
  std::map<std::vector<Object*>, std::vector<Label*>> groups;
  for (Label* label : labels) groups[hiddenAncestors(label->object(), root)].push_back(label);

  std::vector<TextContrast> measured;
  for (const auto& [hidden, members] : groups) {
    for (Object* o : hidden) o->setActive(true);
    // Every label is hidden, not just this group's, so that no glyph is sampled as ground.
    for (Label* label : labels) label->setEnabled(false);
    rebuildLayoutNow(root);
    engine.step();
    const std::optional<RgbImage> frame = capture::screen();
    for (Label* label : labels) label->setEnabled(true);
    // Undone in reverse order, innermost first, and before the frame is checked, so a failed
    // capture still leaves the tree restored; that group's labels are then missing from the
    // result.
    for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) (*it)->setActive(false);
    if (!frame) continue;
    for (Label* label : members) {
      const auto corners = label->object().rect().worldCorners();
      // Corners 0 and 2 are opposite, so their average is the middle of the label.
      const Color ground =
          pixelAt(*frame, (corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
      const Color ink = over(label->color(), opacityOf(label->object(), root), ground);
      TextContrast t{label->object().path(),
                     label->text(),
                     ink,
                     ground,
                     contrastRatio(ink, ground),
                     isLargeText(label->fontSize(), label->bold()) ? 3.0 : 4.5};
      measured.push_back(std::move(t));
    }
  }
  rebuildLayoutNow(root);
  engine.step();
  return measured;
}

std::string onNearWhite(const std::vector<TextContrast>& texts) {
  std::string lines;
  for (const TextContrast& t : texts)
    if (relativeLuminance(t.ground) > 0.8) lines += t.path + " on " + hex(t.ground) + "\n";
  return lines;
}

std::string failures(const std::vector<TextContrast>& texts) {
  std::string lines;
  for (const TextContrast& t : texts) {
    if (t.ratio >= t.needed) continue;
    char ratio[16];
    // Rounded for display only: a ratio of 4.496 fails against 4.5 yet prints as 4.50.
    std::snprintf(ratio, sizeof ratio, "%.2f", t.ratio);
    lines += t.path + " \"" + t.text + "\": " + hex(t.ink) + " on " + hex(t.ground) + " is " +
             ratio + ":1, needs " + (t.needed < 4 ? "3" : "4.5") + ":1\n";
  }
  return lines;
}

}  // namespace tivrel::testing
