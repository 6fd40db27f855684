#pragma once
// Where capture:: reads the last rendered frame from: the display that renders registers a
// reader of its pixels.
#include <functional>
#include <optional>

#include "platform/capture.h"

namespace tivrel::ui {

/// Reads width x height pixels at (x, yTop) of the frame, rows from the top, as RGB.
using FrameReader = std::function<std::optional<RgbImage>(int x, int yTop, int width, int height)>;

/// The frame's size and reader; the display calls this after it has rendered a frame.
void setFrameSource(int width, int height, FrameReader reader);
/// No frame to read any more (the display closed).
void clearFrameSource();

}  // namespace tivrel::ui
