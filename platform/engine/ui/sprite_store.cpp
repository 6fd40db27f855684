/*
 * Turns sprite paths into textures and keeps them between rounds of drawing. A request tries the
 * registered in-memory images first, then the paths known to be missing, then the file given by
 * the resolver or the root folder. Registered bytes, resolver and root are shared by the whole
 * process, while textures and missing paths belong to one store. Generation numbers tell a store
 * that a texture it holds came from an older registration. Requests mark entries as used and
 * sweep() drops the unmarked ones, so it belongs after a round of drawing.
 */
#include "platform/engine/ui/sprite_store.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "platform/engine/rect.h"
#include "platform/log.h"

namespace tivrel::ui {
namespace {

struct Lookup {
  std::string root;
  SpriteResolver resolver;
};

Lookup& lookup() {
  static Lookup l;
  return l;
}

/// An image registered in memory, with the number of its registration.
struct MemoryImage {
  std::string bytes;
  std::uint64_t generation = 0;
};

std::map<std::string, MemoryImage>& memoryImages() {
  static std::map<std::string, MemoryImage> images;
  return images;
}

std::uint64_t& revision() {
  static std::uint64_t changes = 0;
  return changes;
}

bool isSvg(const std::string& file) { return std::filesystem::path(file).extension() == ".svg"; }

}  // namespace

void setSpriteRoot(std::string folder) { lookup().root = std::move(folder); }

void setSpriteResolver(SpriteResolver resolver) { lookup().resolver = std::move(resolver); }

std::optional<std::string> resolveSprite(const std::string& path) {
  // Once a resolver is set its answer is final: the root folder is not tried, even when it finds
  // nothing.
  if (lookup().resolver) return lookup().resolver(path);
  if (lookup().root.empty()) return std::nullopt;
  const std::filesystem::path base = std::filesystem::path(lookup().root) / path;
  std::error_code ec;
  // A path that already names a file is taken as it stands; otherwise the extension is appended,
  // not replaced, so "a.b" tries "a.b.svg" and then "a.b.png".
  if (base.has_extension() && std::filesystem::is_regular_file(base, ec)) return base.string();
  for (const char* ext : {".svg", ".png"}) {
    std::filesystem::path file = base;
    file += ext;
    if (std::filesystem::is_regular_file(file, ec)) return file.string();
  }
  return std::nullopt;
}

void registerImageBytes(const std::string& key, std::string bytes) {
  static std::uint64_t registrations = 0;
  // The pre-increment makes the first registration number 1, which keeps 0 free to mark entries
  // loaded from files.
  memoryImages()[key] = MemoryImage{std::move(bytes), ++registrations};
  ++revision();
}

void unregisterImageBytes(const std::string& key) {
  // Removing an unknown key erases nothing and leaves the count as it was.
  if (memoryImages().erase(key)) ++revision();
}

std::uint64_t memoryImagesRevision() { return revision(); }

SpriteStore::~SpriteStore() {
  for (auto& [key, entry] : entries_) release(entry.picture);
}

Picture SpriteStore::picture(const std::string& path, int width, int height) {
  if (auto memory = memoryImages().find(path); memory != memoryImages().end())
    return memoryPicture(path, memory->second.bytes, memory->second.generation);
  // A path that failed once is not looked up again by this store, even if its file appears later;
  // registering an image under it still works, as that is checked above.
  if (missing_.count(path)) return {};
  const std::optional<std::string> file = resolveSprite(path);
  // An SVG asked for at 40 x 40 and at 80 x 80 gives two entries, each rendered sharp at its own
  // size.
  const bool svg = file && isSvg(*file);
  // A bitmap is one texture whatever the size it is drawn at.
  const auto key = svg ? std::make_tuple(path, width, height) : std::make_tuple(path, 0, 0);
  if (auto found = entries_.find(key); found != entries_.end()) {
    // In-memory images share the (path, 0, 0) key with bitmaps, so only generation 0 proves that
    // the entry came from a file.
    if (found->second.generation == 0) {
      found->second.used = true;
      return found->second.picture;
    }
    // The key named an in-memory image that has been forgotten since.
    release(found->second.picture);
    entries_.erase(found);
  }
  const Picture loaded = file ? load(*file, width, height, svg) : Picture{};
  if (!loaded.texture) {
    log::warning("[UI] Sprite missing: " + path);
    missing_.insert(path);
    return {};
  }
  entries_[key] = Entry{loaded, true};
  return loaded;
}

Picture SpriteStore::load(const std::string& file, int width, int height, bool svg) {
  SDL_Surface* surface = nullptr;
  if (svg) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (rw) {
      // A zero or negative size is raised to 1 pixel. This loader leaves the stream open, hence
      // the close after it.
      surface = IMG_LoadSizedSVG_RW(rw, width > 0 ? width : 1, height > 0 ? height : 1);
      SDL_RWclose(rw);
    }
  } else {
    surface = IMG_Load(file.c_str());
  }
  return surface ? makePicture(renderer_, surface, keepPixels_) : Picture{};
}

Picture SpriteStore::memoryPicture(const std::string& path, const std::string& bytes,
                                   std::uint64_t generation) {
  const auto key = std::make_tuple(path, 0, 0);
  if (auto found = entries_.find(key); found != entries_.end()) {
    if (found->second.generation == generation) {
      found->second.used = true;
      return found->second.picture;
    }
    release(found->second.picture);
    entries_.erase(found);
  }
  // SDL reads the bytes in place, so they must stay alive until decoding ends; the 1 below makes
  // IMG_Load_RW close the stream.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
  const Picture picture = surface ? makePicture(renderer_, surface, keepPixels_) : Picture{};
  // Logged once per registration: the entry below remembers the failed one.
  if (!picture.texture) log::warning("[UI] In-memory image unreadable: " + path);
  entries_[key] = Entry{picture, true, generation};
  return picture;
}

// Clears the marks of the entries it keeps, so a texture last requested before one sweep survives
// it and is released by the next.
void SpriteStore::sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.used) {
      release(it->second.picture);
      it = entries_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace tivrel::ui
