#include "platform/web/app/page_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ui/screen.h"

namespace tivrel::web {
namespace {

// Device pixel ratios a browser can report; a larger one is a broken number.
constexpr double kLargestPixelRatio = 16;
// Larger CSS sizes are not a page's.
constexpr double kLargestCssSize = 16384;

struct CssBox {
  double x = 0, y = 0, w = 0, h = 0;
};

bool sane(double value, double largest) {
  return std::isfinite(value) && value >= 0 && value <= largest;
}

// The view less its side and bottom insets; none unless it has an area.
std::optional<CssBox> usableArea(const PageView& view) {
  const PageInsets& in = view.insets;
  for (double value : {view.width, view.height, in.top, in.right, in.bottom, in.left}) {
    if (!sane(value, kLargestCssSize)) return std::nullopt;
  }
  if (!sane(view.pixelRatio, kLargestPixelRatio) || view.pixelRatio <= 0) return std::nullopt;
  const CssBox area{in.left, 0, view.width - in.left - in.right, view.height - in.bottom};
  if (area.w < 1 || area.h < 1) return std::nullopt;
  return area;
}

}  // namespace

std::optional<double> startingShape(const PageView& view) {
  const std::optional<CssBox> area = usableArea(view);
  if (!area) return std::nullopt;
  if (area->w <= area->h) return area->w / area->h;
  return screen::kReferenceWidth / screen::kReferenceHeight;
}

std::optional<ScreenPlacement> placeScreen(const PageView& view, double shape) {
  const std::optional<CssBox> area = usableArea(view);
  if (!area || !std::isfinite(shape) || shape <= 0) return std::nullopt;
  // As large as fits at the shape, centred in the area.
  const double w = std::min(area->w, area->h * shape);
  const double h = std::min(area->h, area->w / shape);
  const double x = area->x + (area->w - w) / 2;
  const double y = area->y + (area->h - h) / 2;
  const double ratio = view.pixelRatio;
  const auto pixels = [ratio](double css) { return static_cast<int>(std::lround(css * ratio)); };
  ScreenPlacement placed;
  placed.width = std::max(1, pixels(w));
  placed.height = std::max(1, pixels(h));
  placed.area = {pixels(x), pixels(y), placed.width, placed.height};
  placed.safeAreaTop = std::clamp(pixels(view.insets.top - y), 0, placed.height);
  return placed;
}

int keptSafeAreaTop(const ScreenPlacement& placed, double& deepest) {
  if (placed.height <= 0) return 0;
  deepest = std::max(deepest, static_cast<double>(placed.safeAreaTop) / placed.height);
  return static_cast<int>(std::lround(deepest * placed.height));
}

}  // namespace tivrel::web
