/*
 * Reads pixels of the last registered frame and turns RGB images into PNG bytes or files. The
 * frame's size and reader sit in one process-wide Source, which screenRect checks before it reads.
 * Both PNG functions go through encode, which collects the output in a byte vector; encodePng logs
 * a failure and returns no bytes, while writePng hands the error to its caller.
 */
#include "platform/capture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/engine/ui/frame_source.h"
#include "platform/log.h"

namespace tivrel {
namespace {

struct Source {
  int width = 0;
  int height = 0;
  ui::FrameReader reader;
};

Source& source() {
  static Source s;
  return s;
}

// An SDL_RWops that appends whatever is written to a byte vector.
SDL_RWops* vectorWriter(std::vector<std::uint8_t>* out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = out;
  rw->size = [](SDL_RWops* ctx) -> Sint64 {
    return static_cast<Sint64>(
        static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1);
    const auto* from = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), from, from + size * count);
    // SDL expects the number of items written, not bytes: 3 items of 4 bytes append 12 bytes and
    // return 3.
    return count;
  };
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  return rw;
}

// The PNG bytes of an image, or why there are none.
Result<std::vector<std::uint8_t>> encode(const RgbImage& image) {
  // The surface below reads rows of width * 3 bytes without padding, so the vector must hold
  // exactly that: a 2 x 2 image needs 12 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
    return Error{"Not an RGB image of its stated size"};
  }
  std::vector<std::uint8_t> bytes;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, 24,
      image.width * 3, SDL_PIXELFORMAT_RGB24);
  SDL_RWops* out = surface ? vectorWriter(&bytes) : nullptr;
  // The 1 makes SDL_image close the writer, also on failure, so it is not freed here. The surface
  // only borrows the image's pixels.
  const bool encoded = out && IMG_SavePNG_RW(surface, out, 1) == 0;
  SDL_FreeSurface(surface);
  if (!encoded) return Error{std::string("PNG encoding failed: ") + IMG_GetError()};
  return bytes;
}

}  // namespace

namespace ui {

void setFrameSource(int width, int height, FrameReader reader) {
  source() = Source{width, height, std::move(reader)};
}

void clearFrameSource() { source() = Source{}; }

}  // namespace ui

namespace capture {

std::optional<RgbImage> screenRect(int x, int y, int width, int height) {
  const Source& s = source();
  if (!s.reader || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > s.width ||
      y + height > s.height) {
    return std::nullopt;
  }
  // Here y counts up from the bottom, but the reader wants the top row: in a 2340-high frame, y 0
  // with height 100 starts at row 2240.
  return s.reader(x, s.height - (y + height), width, height);
}

// With no source registered the size is 0 x 0, which screenRect refuses.
std::optional<RgbImage> screen() { return screenRect(0, 0, source().width, source().height); }

std::vector<std::uint8_t> encodePng(const RgbImage& image) {
  Result<std::vector<std::uint8_t>> encoded = encode(image);
  if (!encoded) {
    log::error("[Capture] " + encoded.error().message);
    return {};
  }
  return std::move(encoded).value();
}

Result<void> writePng(const RgbImage& image, const std::string& path) {
  const Result<std::vector<std::uint8_t>> bytes = encode(image);
  if (!bytes) return bytes.error();
  // Cleared so that a value left by an earlier call is not reported as this write's error.
  errno = 0;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.value().data()),
             static_cast<std::streamsize>(bytes.value().size()));
  // Closing flushes the remaining bytes, so a failure there also shows in the check below.
  file.close();
  if (!file) {
    return Error{errno ? std::strerror(errno) : "the file could not be written"};
  }
  return {};
}

}  // namespace capture
}  // namespace tivrel
