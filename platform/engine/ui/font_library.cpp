/*
 * Finds a font file for each weight and keeps one open font for each pair of pixel size and
 * weight. font looks in open_ first, then asks fontFile, which remembers its search result in
 * files_. The library owns the returned fonts: closeAll, and setFolder through it, makes them
 * invalid.
 */
#include "platform/engine/ui/font_library.h"

#include <SDL_ttf.h>

#include <filesystem>

#include "platform/engine/ui/system_fonts.h"
#include "platform/log.h"

namespace tivrel::ui {
namespace {

std::optional<std::string> fromFolder(const std::string& folder, bool bold) {
  if (folder.empty()) return std::nullopt;
  std::filesystem::path file =
      std::filesystem::path(folder) / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  // With an error code, a path that cannot be examined counts as not found instead of throwing.
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) return file.string();
  return std::nullopt;
}

}  // namespace

FontLibrary& FontLibrary::instance() {
  static FontLibrary library;
  return library;
}

void FontLibrary::setFolder(std::string folder) {
  closeAll();
  folder_ = std::move(folder);
  files_.clear();
  missingLogged_ = false;
}

std::optional<std::string> FontLibrary::fontFile(bool bold) {
  auto found = files_.find(bold);
  if (found != files_.end()) return found->second;
  std::optional<std::string> file = fromFolder(folder_, bold);
  if (!file) file = systemFontFile(bold);
  // A failed search is stored too, so it is not repeated until setFolder clears the map.
  files_[bold] = file;
  return file;
}

_TTF_Font* FontLibrary::font(int pixelSize, bool bold) {
  // Clamped before the key is made, so sizes 0 and 1 share one font.
  if (pixelSize < 1) pixelSize = 1;
  const auto key = std::make_pair(pixelSize, bold);
  if (auto open = open_.find(key); open != open_.end()) return open->second;
  const std::optional<std::string> file = fontFile(bold);
  TTF_Font* font = file ? TTF_OpenFont(file->c_str(), pixelSize) : nullptr;
  if (!font) {
    if (!missingLogged_) {
      log::error("[UI] No DejaVu Sans font found; labels are not drawn");
      // Failures are not kept in open_, so later calls come here again; the flag limits the log to
      // one line.
      missingLogged_ = true;
    }
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  open_[key] = font;
  return font;
}

void FontLibrary::closeAll() {
  for (auto& [key, font] : open_) TTF_CloseFont(font);
  open_.clear();
}

}  // namespace tivrel::ui
