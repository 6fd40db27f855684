#pragma once
// What frames are drawn into: an offscreen surface through SDL's software renderer (headless),
// or a texture of the screen's size that a resizable window shows scaled and letterboxed (in
// the whole window, or in a part of it that the platform sets, e.g. away from a phone's home
// indicator). Both are one SDL_Renderer to the drawing code.
#include <memory>
#include <optional>
#include <string>

#include "platform/capture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace tivrel::ui {

class RenderTarget {
 public:
  /// A rectangle of the window's output, in pixels from its top-left.
  struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Box&) const = default;
  };

  /// Frames drawn into a surface of this many pixels; null (logged) on failure.
  static std::unique_ptr<RenderTarget> offscreen(int width, int height);
  /// Frames shown in a resizable window; null (logged) on failure.
  static std::unique_ptr<RenderTarget> window(int width, int height, const std::string& title);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  /// The renderer to draw with, aimed at the frame.
  SDL_Renderer* renderer() const { return renderer_; }
  /// The frame's size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  /// The surface the renderer draws into (headless); null for a window.
  SDL_Surface* surface() const { return surface_; }
  /// True when frames go to a window.
  bool windowed() const { return window_ != nullptr; }
  /// Aims the renderer at the frame before drawing.
  void beginFrame();
  /// Shows the frame in the window (nothing headless).
  void present();
  /// The frame's pixels of a rectangle (x, yTop from the top-left) as RGB; none on failure.
  std::optional<RgbImage> read(int x, int yTop, int width, int height);
  /// A window point as frame pixels (x, y from the top-left); none outside the frame.
  std::optional<std::pair<float, float>> windowToFrame(int windowX, int windowY) const;
  /// Gives a window's frame a new size; false (logged, the old frame kept) when it cannot be
  /// made, or headless, where the frame is the surface and keeps its size.
  bool resizeFrame(int width, int height);
  /// The part of the window's output the frame is fitted and centred in; none: all of it.
  void setFrameArea(std::optional<Box> area) { area_ = area; }

 private:
  RenderTarget() = default;
  Box letterbox() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Texture* frame_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::optional<Box> area_;
};

}  // namespace tivrel::ui
