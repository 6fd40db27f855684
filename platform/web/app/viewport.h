#pragma once
// The game's screen follows the page: its visual viewport (resized, scrolled, rotated) sizes
// the canvas and places the screen on it (page_geometry.h), and the page's safe-area insets,
// read from the CSS custom properties --tivrel-safe-* that web/index.html sets from
// env(safe-area-inset-*), give the screen its safe area. A change lays the scene out again as
// it is: the board, typed letters and open popups stay. In the installed app the page asks
// to stay upright (a browser tab refuses, quietly; the screen is shown upright instead).
#include <optional>

#include "platform/engine/ui/display.h"

namespace tivrel::web {

/// The game's screen size (device pixels) for the page as it is now; none when the page has
/// no size yet.
std::optional<std::pair<int, int>> pageScreenSize();

/// Places display's screen on the page now and again whenever the page changes.
void followViewport(ui::Display& display);

}  // namespace tivrel::web
