#pragma once
// Sprites by resource path ("Images/GameScene/cell"): an .svg is rendered at the pixel size it
// is drawn at, a .png is loaded once and scaled when drawn. Textures are kept per (path, size)
// while they are used; a missing sprite is logged once per path. A path may also name an image
// held in memory (a downloaded profile picture), registered with registerImageBytes.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "platform/engine/ui/picture.h"

namespace tivrel::ui {

/// Finds the file of a resource path (trying .svg and .png when it has no extension).
using SpriteResolver = std::function<std::optional<std::string>(const std::string& path)>;

/// Sprites resolve under this resources folder (until a resolver is set).
void setSpriteRoot(std::string folder);
/// Sprites resolve through this function instead (the app passes resources::find).
void setSpriteResolver(SpriteResolver resolver);
/// The file of a sprite path by the current root or resolver; none when missing.
std::optional<std::string> resolveSprite(const std::string& path);
/// Makes `key` a sprite path that shows the PNG or JPEG file held in `bytes`, replacing what
/// the key showed before; images whose sprite is `key` show the new picture from the next frame.
void registerImageBytes(const std::string& key, std::string bytes);
/// Forgets the in-memory image of `key`; the path resolves as a file again.
void unregisterImageBytes(const std::string& key);
/// Counts the registrations and removals of in-memory images; the display draws again after one.
std::uint64_t memoryImagesRevision();

class SpriteStore {
 public:
  /// Textures for `renderer`, with their pixels too when keepPixels.
  SpriteStore(SDL_Renderer* renderer, bool keepPixels)
      : renderer_(renderer), keepPixels_(keepPixels) {}
  ~SpriteStore();
  SpriteStore(const SpriteStore&) = delete;
  SpriteStore& operator=(const SpriteStore&) = delete;

  /// The sprite drawn at width x height pixels; no texture when it is missing or unreadable.
  Picture picture(const std::string& path, int width, int height);
  /// Releases textures not asked for since the last call.
  void sweep();
  /// Textures held now.
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Picture picture;
    bool used = true;
    /// For an in-memory image: the registration it was made from.
    std::uint64_t generation = 0;
  };
  Picture load(const std::string& file, int width, int height, bool svg);
  /// The texture of a registered in-memory image, made again when it was registered anew.
  Picture memoryPicture(const std::string& path, const std::string& bytes,
                        std::uint64_t generation);

  SDL_Renderer* renderer_;
  bool keepPixels_;
  std::map<std::tuple<std::string, int, int>, Entry> entries_;
  std::set<std::string> missing_;
};

}  // namespace tivrel::ui
