#include "platform/engine/ui/font_library.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <filesystem>

#include "platform/log.h"

namespace tivrel::ui {
namespace {

std::optional<std::string> fromFolder(const std::string& folder, bool bold) {
  if (folder.empty()) return std::nullopt;
  std::filesystem::path file =
      std::filesystem::path(folder) / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) return file.string();
  return std::nullopt;
}

// Asks fontconfig for DejaVu Sans and accepts the answer only if it is that family.
std::optional<std::string> fromFontconfig(bool bold) {
  if (!FcInit()) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::optional<std::string> file;
  if (match) {
    FcChar8* family = nullptr;
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
        std::string(reinterpret_cast<char*>(family)) == "DejaVu Sans") {
      file = std::string(reinterpret_cast<char*>(path));
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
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
  if (!file) file = fromFontconfig(bold);
  files_[bold] = file;
  return file;
}

_TTF_Font* FontLibrary::font(int pixelSize, bool bold) {
  if (pixelSize < 1) pixelSize = 1;
  const auto key = std::make_pair(pixelSize, bold);
  if (auto open = open_.find(key); open != open_.end()) return open->second;
  const std::optional<std::string> file = fontFile(bold);
  TTF_Font* font = file ? TTF_OpenFont(file->c_str(), pixelSize) : nullptr;
  if (!font) {
    if (!missingLogged_) {
      log::error("[UI] No DejaVu Sans font found; labels are not drawn");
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
