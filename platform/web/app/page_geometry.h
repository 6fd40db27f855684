#pragma once
// Where the game's screen goes on the page: the page's visible part (its visual viewport, in
// CSS pixels), less the safe-area insets at the sides and the bottom, holds the screen at the
// shape the game started with, centred and as large as fits, in device pixels so that text
// stays sharp. The top inset (a notch, the status bar) is left to the game: its backgrounds
// reach under it and its safe area starts below it. A landscape page shows the game upright
// at its portrait shape; a shape change would leave the scene's fitted sizes wrong, a size
// change at the same shape only scales them.
#include <optional>

#include "platform/engine/ui/render_target.h"

namespace tivrel::web {

/// The safe-area insets of the page, CSS pixels.
struct PageInsets {
  double top = 0, right = 0, bottom = 0, left = 0;
};

/// The page's visible part: its size in CSS pixels, device pixels per CSS pixel, the insets.
struct PageView {
  double width = 0, height = 0;
  double pixelRatio = 1;
  PageInsets insets;
};

/// The game's screen on the page.
struct ScreenPlacement {
  int width = 0, height = 0;   ///< the screen, device pixels
  ui::RenderTarget::Box area;  ///< where it shows on the canvas, device pixels from the top-left
  int safeAreaTop = 0;         ///< the screen's pixels at its top that the top inset covers
  bool operator==(const ScreenPlacement&) const = default;
};

/// The shape (width / height) a game started on this view keeps: the view's less its side and
/// bottom insets when that is upright, else the reference canvas's; none when the view is
/// empty (a page with no size yet).
std::optional<double> startingShape(const PageView& view);

/// The screen of that shape on this view; none when the view is empty or its numbers are not
/// sizes at all.
std::optional<ScreenPlacement> placeScreen(const PageView& view, double shape);

/// The safe-area top to give the game for a placement: the deepest share of the screen's
/// height a top inset has covered so far (`deepest`, updated), in this screen's pixels. Scenes
/// leave room for the inset as they start, so one started while the phone was turned (no
/// notch at the top then) still clears the notch when the phone is upright again.
int keptSafeAreaTop(const ScreenPlacement& placed, double& deepest);

}  // namespace tivrel::web
