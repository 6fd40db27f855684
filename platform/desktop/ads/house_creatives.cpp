/*
 * Looks up a creative's sprite, turning a miss into an error that names its path, and passes kit
 * callbacks to the main-thread queue so that none runs inside the call that supplied it.
 */
#include "platform/desktop/ads/house_creatives.h"

#include "platform/resources.h"
#include "platform/task.h"

namespace tivrel::ads::desktop {

AdError houseError(ErrorCode code, std::string message) { return {code, std::move(message)}; }

std::optional<AdError> checkCreative(const std::string& sprite) {
  if (resources::find(sprite)) return std::nullopt;
  return houseError(kCreativeMissing,
                    "house advertisement creative \"" + sprite + "\" cannot be read");
}

void deliver(std::function<void()> callback) { mainthread::post(std::move(callback)); }

}  // namespace tivrel::ads::desktop
