#pragma once
// The screen the canvas is drawn on: its size in pixels, the safe area, and the canvas scale.
// The canvas has a reference size of 1080 x 2340 layout units and is scaled to fit: scale =
// min(width / 1080, height / 2340) screen pixels per unit; the canvas then covers the whole
// screen, so it measures width / scale by height / scale units (the longer side gets more
// units). World space is screen pixels with y growing upwards from the bottom-left.

namespace tivrel::screen {

/// The canvas's reference size in layout units.
inline constexpr float kReferenceWidth = 1080;
inline constexpr float kReferenceHeight = 2340;

/// The part of the screen that no notch or status bar covers (pixels, y from the bottom).
struct SafeArea {
  float x = 0, y = 0, width = 0, height = 0;
};

/// Screen width in pixels.
int width();
/// Screen height in pixels.
int height();
/// The safe area.
SafeArea safeArea();
/// Simulates a notch: the safe area ends this many pixels below the top of the screen.
void setSafeAreaTop(int pixels);
/// Screen pixels per layout unit.
float scale();
/// The canvas size in layout units.
float canvasWidth();
float canvasHeight();
/// Sets the screen size (the display does this when it opens or its size changes).
void setSize(int widthPixels, int heightPixels);
/// Counts changes of the screen's size, safe area or scale, so the layout can tell.
unsigned long long revision();

}  // namespace tivrel::screen
