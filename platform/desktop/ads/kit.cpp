// The platform's own advertising kit: the house kit.
#include <memory>

#include "platform/ads.h"
#include "platform/desktop/ads/house_kit.h"

namespace tivrel::ads {

std::shared_ptr<Kit> platformKit() { return std::make_shared<desktop::HouseKit>(); }

}  // namespace tivrel::ads
