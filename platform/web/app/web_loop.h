#pragma once
// The game's frames in the browser, on the page's animation frames: a frame is drawn when
// input or posted work has arrived or the engine has something due, never while the game is
// idle; then the animation frames stop too until input, posted work or the next due time.
// Game time follows the page's clock. window.tivrel.frameCounts() tells the frames drawn and
// the animation frames run, for tests of the page left alone.
#include <functional>

#include "platform/engine/engine_core.h"
#include "platform/time.h"

namespace tivrel::web {

/// Runs between frames, before the next frame is decided (the test hook's commands); true
/// while it waits for something, which keeps the animation frames coming.
using BetweenFrames = std::function<bool()>;

/// Starts the frames of engine, whose clock is clock, and returns (the page keeps running).
void startFrameLoop(Engine& engine, VirtualClock& clock, BetweenFrames betweenFrames);

/// Makes the next animation frame step the engine, whatever is due (waking the frames).
void wakeFrameLoop();

}  // namespace tivrel::web
