#pragma once
// SDL, SDL_ttf and SDL_image are started once per process, before the first window, surface
// or font is made. Without a display (no DISPLAY or WAYLAND_DISPLAY) the offscreen video driver
// is chosen unless SDL_VIDEODRIVER says otherwise.

namespace tivrel::ui {

/// Starts the video subsystem, fonts and images once; false (and a log line) on failure.
bool ensureSdl();

/// True when the video driver in use draws to no screen (offscreen or dummy).
bool headlessVideo();

}  // namespace tivrel::ui
