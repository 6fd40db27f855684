#pragma once
// What the sharing tests look at: the screenshot file decoded, parts of a screen frame, pixels
// that differ from a colour, and the hand-overs that reached the desktop's viewer (a recording
// stand-in on PATH).
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Scripts/ScreenshotShare.h"
#include "platform/capture.h"
#include "tests/bridge/fake_programs.h"

namespace tivrel {
/// How test messages show a screen rectangle.
inline void PrintTo(const ScreenRect& r, std::ostream* out) {
  *out << "(" << r.x << ", " << r.y << ") " << r.width << "x" << r.height;
}
}  // namespace tivrel

namespace tivrel::testing {

/// A PNG file decoded to RGB; none when it cannot be read.
std::optional<RgbImage> loadPng(const std::string& path);
/// The part of a frame (rows from the top) that covers a screen rectangle (y from the bottom).
RgbImage cut(const RgbImage& frame, const ScreenRect& rect);
/// The pixels of `part` (a rectangle inside `picture`, both in screen coordinates) whose colour
/// is further than `tolerance` in some channel from `colour`.
int pixelsUnlike(const RgbImage& picture, const ScreenRect& pictureRect, const ScreenRect& part,
                 Color colour, int tolerance = 40);
/// The pixels at which two pictures of the same size differ.
int differingPixels(const RgbImage& a, const RgbImage& b);
/// The screen rectangle of an object as the capture takes it.
inline ScreenRect rectOf(const Object& object) { return ScreenshotShare::captureRect(object); }
/// The rectangle shrunk by an eighth of its size on every side.
ScreenRect inner(const ScreenRect& rect);

/// A stand-in for the desktop's viewer that notes each picture path it is handed.
class RecordingViewer {
 public:
  RecordingViewer();
  /// The paths handed to the viewer so far, in order.
  std::vector<std::string> handed() const;

 private:
  FakePrograms programs_;
};

}  // namespace tivrel::testing
