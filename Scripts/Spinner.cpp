/*
 * Picks the sprite from game time alone, keeping no counter: at 1.0 s the frame is 12, and 12 % 8
 * + 1 gives loader_5.
 */
#include "Scripts/Spinner.h"

#include <string>

#include "platform/ui.h"

namespace tivrel {

void Spinner::update() {
  Image* image = object().getComponent<Image>();
  if (!image || !image->enabled()) return;
  const auto frame = static_cast<long long>(engine().clock().gameTime() * kFramesPerSecond);
  image->setSprite("Images/Common/loader_" + std::to_string(frame % kFrames + 1));
  engine().wakeWithin(1.0 / kFramesPerSecond);
}

}  // namespace tivrel
