/*
 * Keeps one process-wide screen state that the free functions read and change. Both setters raise
 * the revision, even for an unchanged value, so a caller can compare revisions to notice a
 * possible change.
 */
#include "platform/engine/ui/screen.h"

#include <algorithm>

namespace tivrel::screen {
namespace {

struct State {
  int width = static_cast<int>(kReferenceWidth);
  int height = static_cast<int>(kReferenceHeight);
  int notch = 0;
  unsigned long long revision = 0;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

int width() { return state().width; }
int height() { return state().height; }

SafeArea safeArea() {
  const State& s = state();
  // Clamped on reading, against the current height: 100 on a screen 2000 high leaves 1900,
  // measured from y = 0.
  const float top = static_cast<float>(std::clamp(s.notch, 0, s.height));
  return {0, 0, static_cast<float>(s.width), s.height - top};
}

void setSafeAreaTop(int pixels) {
  state().notch = pixels;
  ++state().revision;
}

float scale() {
  const State& s = state();
  return std::min(s.width / kReferenceWidth, s.height / kReferenceHeight);
}

float canvasWidth() { return state().width / scale(); }
float canvasHeight() { return state().height / scale(); }

void setSize(int widthPixels, int heightPixels) {
  State& s = state();
  // At least 1 pixel each way keeps scale() above zero, which the canvas sizes divide by.
  s.width = std::max(1, widthPixels);
  s.height = std::max(1, heightPixels);
  ++s.revision;
}

unsigned long long revision() { return state().revision; }

}  // namespace tivrel::screen
