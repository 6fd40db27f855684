#pragma once
// The colours of the letter results, in one place for everything that shows a result: board
// cells, keys, the screens' sample and title tiles, the share pictures, the statistics card.
// Two palettes: the standard green and yellow, and a colour-blind pair (orange for in place,
// blue for elsewhere) chosen in the settings and kept in the preference "ColorPalette".
#include <string_view>

#include "Scripts/Scoring.h"
#include "platform/engine.h"

namespace tivrel {

/// The pair of colours the results are shown in.
enum class Palette {
  /// Green in place, yellow elsewhere.
  Standard,
  /// Orange in place, blue elsewhere, for players who cannot tell green from yellow.
  ColorBlind,
};

/// The preference that keeps the palette: "colorBlind" selects it, anything else (or nothing)
/// the standard one.
inline constexpr const char* kPalettePreference = "ColorPalette";
/// The preference value of the colour-blind palette.
inline constexpr const char* kColorBlindValue = "colorBlind";
/// The preference value of the standard palette.
inline constexpr const char* kStandardValue = "standard";

/// The palette the player chose, read from the preferences at each call.
Palette currentPalette();
/// Stores the palette the player chose.
void setPalette(Palette palette);

/// The fill of a box or key showing `result` in `palette`; white (the sprite's own colours)
/// for Neutral.
Color statusColor(LetterResult result, Palette palette);
/// The same in the player's palette.
Color statusColor(LetterResult result);
/// The letter colour on a box or key showing `result` (not Neutral): black on the in-place
/// and elsewhere colours of both palettes, white on the absent grey.
Color statusInk(LetterResult result);

/// The "#RRGGBB" text of a status colour, for scene data and logs.
std::string_view statusHex(LetterResult result, Palette palette);

/// The relative luminance of a colour (sRGB, alpha ignored), 0 for black to 1 for white.
double relativeLuminance(Color color);
/// The contrast ratio of two colours, 1 to 21, as readability guidelines measure it.
double contrastRatio(Color a, Color b);

}  // namespace tivrel
