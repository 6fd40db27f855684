// The program's advertising kit: the house kit unless another was set.
#include <memory>

#include "platform/ads.h"
#include "platform/desktop/ads/house_kit.h"

namespace tivrel::ads {
namespace {

std::shared_ptr<Kit>& installed() {
  static std::shared_ptr<Kit> current;
  return current;
}

}  // namespace

Kit& kit() {
  auto& current = installed();
  if (!current) current = std::make_shared<desktop::HouseKit>();
  return *current;
}

void setKit(std::shared_ptr<Kit> kit) { installed() = std::move(kit); }

}  // namespace tivrel::ads
