// The browser offers its fonts to pages only through CSS, not as files: the game's fonts are
// packed with its resources (ui::FontLibrary's folder).
#include "platform/engine/ui/system_fonts.h"

namespace tivrel::ui {

std::optional<std::string> systemFontFile(bool) { return std::nullopt; }

}  // namespace tivrel::ui
