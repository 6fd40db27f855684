/*
 * Turns a letter result into a hex text of the chosen palette, and that text into a Color, so
 * texts and fills cannot differ. The palette is read at each lookup, so a stored change reaches
 * only what is coloured afterwards.
 */
#include "Scripts/StatusColors.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Scripts/Functions.h"
#include "platform/preferences.h"

namespace tivrel {

namespace {

constexpr const char* kAbsent = "#807E89";

struct PaletteColors {
  const char* inPlace;
  const char* elsewhere;
};

constexpr PaletteColors kStandard{"#30B800", "#FFB800"};
constexpr PaletteColors kColorBlind{"#E69F00", "#56B4E9"};

// Undoes the sRGB encoding of a channel in 0 to 1, since luminance is a weighted sum of linear
// light.
double linear(float channel) {
  const double c = channel;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

Palette currentPalette() {
  return preferences::getString(kPalettePreference) == kColorBlindValue ? Palette::ColorBlind
                                                                        : Palette::Standard;
}

void setPalette(Palette palette) {
  preferences::setString(kPalettePreference,
                         palette == Palette::ColorBlind ? kColorBlindValue : kStandardValue);
}

std::string_view statusHex(LetterResult result, Palette palette) {
  const PaletteColors& colors = palette == Palette::ColorBlind ? kColorBlind : kStandard;
  switch (result) {
    case LetterResult::InPlace:
      return colors.inPlace;
    case LetterResult::Elsewhere:
      return colors.elsewhere;
    case LetterResult::Absent:
      return kAbsent;
    case LetterResult::Neutral:
      break;
  }
  // Neutral and values outside the enum end here.
  return "#FFFFFF";
}

Color statusColor(LetterResult result, Palette palette) {
  return Functions::HexToColor(statusHex(result, palette));
}

Color statusColor(LetterResult result) { return statusColor(result, currentPalette()); }

Color statusInk(LetterResult result) {
  return result == LetterResult::Absent ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1};
}

double relativeLuminance(Color color) {
  // The weights add up to 1, so white gives 1.
  return 0.2126 * linear(color.r) + 0.7152 * linear(color.g) + 0.0722 * linear(color.b);
}

double contrastRatio(Color a, Color b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  // The lighter colour goes on top, so the order of arguments does not matter. White against black
  // gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace tivrel
