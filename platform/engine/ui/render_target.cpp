/*
 * Owns the SDL objects behind a frame, which is either a surface drawn by a software renderer or a
 * target texture copied into a window. A null window_ marks the headless kind, and frame_ exists
 * just for the windowed one. A windowed frame is drawn between beginFrame and present, because
 * present leaves the renderer aimed at the window. present and windowToFrame share letterbox, so
 * pointer positions match what is shown.
 */
#include "platform/engine/ui/render_target.h"

#include <SDL.h>

#include <algorithm>

#include "platform/engine/ui/renderer_choice.h"
#include "platform/engine/ui/sdl_session.h"
#include "platform/log.h"

namespace tivrel::ui {
namespace {

// Logs SDL's error before the caller's half-built target is destroyed on return; the destructor
// skips the handles still null. resizeFrame uses it for the log alone.
std::unique_ptr<RenderTarget> failed(const char* what) {
  log::error(std::string("[UI] ") + what + ": " + SDL_GetError());
  return nullptr;
}

// The texture a window's frames are drawn into before they are shown.
SDL_Texture* frameTexture(SDL_Renderer* renderer, int width, int height) {
  return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width,
                           height);
}

}  // namespace

std::unique_ptr<RenderTarget> RenderTarget::offscreen(int width, int height) {
  if (!ensureSdl()) return nullptr;
  std::unique_ptr<RenderTarget> t(new RenderTarget());
  t->width_ = width;
  t->height_ = height;
  t->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!t->surface_) return failed("No offscreen surface");
  t->renderer_ = SDL_CreateSoftwareRenderer(t->surface_);
  if (!t->renderer_) return failed("No software renderer");
  return t;
}

std::unique_ptr<RenderTarget> RenderTarget::window(int width, int height,
                                                   const std::string& title) {
  if (!ensureSdl()) return nullptr;
  std::unique_ptr<RenderTarget> t(new RenderTarget());
  t->width_ = width;
  t->height_ = height;
  // Start at a size that fits a desktop screen, keeping the frame's shape.
  SDL_Rect usable{0, 0, width, height};
  SDL_GetDisplayUsableBounds(0, &usable);
  // The 1.0f cap lets the window shrink but not grow past the frame. A 1000 x 2000 frame on a
  // usable 1600 x 1000 gives 0.9 * 1000 / 2000 = 0.45, a window of about 450 x 900.
  const float fit = std::min({1.0f, 0.9f * usable.w / width, 0.9f * usable.h / height});
  t->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, static_cast<int>(width * fit)),
                                std::max(1, static_cast<int>(height * fit)),
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!t->window_) return failed("No window");
  t->renderer_ = createWindowRenderer(t->window_);
  if (!t->renderer_) return failed("No window renderer");
  t->frame_ = frameTexture(t->renderer_, width, height);
  if (!t->frame_) return failed("No frame texture");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  return t;
}

bool RenderTarget::resizeFrame(int width, int height) {
  if (!window_ || width < 1 || height < 1) return false;
  if (width == width_ && height == height_) return true;
  // Made before the old texture is destroyed, so a failure leaves the frame and its size as they
  // were.
  SDL_Texture* resized = frameTexture(renderer_, width, height);
  if (!resized) {
    failed("No frame texture of the new size");
    return false;
  }
  SDL_DestroyTexture(frame_);
  frame_ = resized;
  width_ = width;
  height_ = height;
  return true;
}

// Order matters: the texture belongs to the renderer, and the renderer draws into the surface or
// window, so each goes before what it depends on.
RenderTarget::~RenderTarget() {
  if (frame_) SDL_DestroyTexture(frame_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
}

void RenderTarget::beginFrame() {
  if (frame_) SDL_SetRenderTarget(renderer_, frame_);
}

// The smaller ratio keeps the whole frame visible. A 1000 x 2000 frame in a 1200 x 1000 output has
// s = 0.5, so the box is 500 x 1000 at x = (1200 - 500) / 2 = 350.
RenderTarget::Box RenderTarget::letterbox() const {
  Box within = area_.value_or(Box{});
  if (!area_) SDL_GetRendererOutputSize(renderer_, &within.w, &within.h);
  const float s =
      std::min(static_cast<float>(within.w) / width_, static_cast<float>(within.h) / height_);
  const int w = static_cast<int>(width_ * s), h = static_cast<int>(height_ * s);
  return {within.x + (within.w - w) / 2, within.y + (within.h - h) / 2, w, h};
}

void RenderTarget::present() {
  if (!window_) return;
  // A null target is the window itself; the black clear paints the bars that the copy leaves
  // uncovered.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const Box box = letterbox();
  const SDL_Rect dest{box.x, box.y, box.w, box.h};
  SDL_RenderCopy(renderer_, frame_, nullptr, &dest);
  SDL_RenderPresent(renderer_);
}

std::optional<RgbImage> RenderTarget::read(int x, int yTop, int width, int height) {
  // Pixels are read from the current target, which after present would be the window.
  if (frame_) SDL_SetRenderTarget(renderer_, frame_);
  RgbImage image{width, height,
                 std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  const SDL_Rect area{x, yTop, width, height};
  if (SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGB24, image.pixels.data(),
                           width * 3) != 0) {
    log::error(std::string("[UI] Frame pixels could not be read: ") + SDL_GetError());
    return std::nullopt;
  }
  return image;
}

std::optional<std::pair<float, float>> RenderTarget::windowToFrame(int windowX, int windowY) const {
  if (!window_) return std::make_pair(static_cast<float>(windowX), static_cast<float>(windowY));
  // Mouse events come in window points; the renderer's output may have more pixels.
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  SDL_GetWindowSize(window_, &ww, &wh);
  // With a 600-point window over that 1200-pixel output, x = 300 becomes pixel 600, and (600 -
  // 350) * 1000 / 500 gives frame x 500.
  const float px = ww > 0 ? windowX * static_cast<float>(pw) / ww : windowX;
  const float py = wh > 0 ? windowY * static_cast<float>(ph) / wh : windowY;
  const Box box = letterbox();
  // The right and bottom edges count as outside, and an empty box is refused before it is divided
  // by.
  if (box.w <= 0 || box.h <= 0 || px < box.x || py < box.y || px >= box.x + box.w ||
      py >= box.y + box.h) {
    return std::nullopt;
  }
  return std::make_pair((px - box.x) * width_ / box.w, (py - box.y) * height_ / box.h);
}

}  // namespace tivrel::ui
