#pragma once
// The fonts labels are drawn with: DejaVu Sans and DejaVu Sans Bold (they cover Hebrew, Latin
// and digits), found in a folder that can be set, else through fontconfig. Fonts are opened
// once per pixel size and weight.
#include <map>
#include <optional>
#include <string>
#include <utility>

struct _TTF_Font;

namespace tivrel::ui {

class FontLibrary {
 public:
  /// The process's font library.
  static FontLibrary& instance();
  /// Looks for DejaVuSans.ttf and DejaVuSans-Bold.ttf in this folder first.
  void setFolder(std::string folder);
  /// The font at this pixel size (at least 1); null (logged once) when no font file is found.
  _TTF_Font* font(int pixelSize, bool bold);
  /// The font file used for the weight, if one is found.
  std::optional<std::string> fontFile(bool bold);
  /// Closes every open font (before SDL_ttf stops).
  void closeAll();

 private:
  FontLibrary() = default;
  std::string folder_;
  std::map<bool, std::optional<std::string>> files_;
  std::map<std::pair<int, bool>, _TTF_Font*> open_;
  bool missingLogged_ = false;
};

}  // namespace tivrel::ui
