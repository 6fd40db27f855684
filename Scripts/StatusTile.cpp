/*
 * Converts the stored number to a result once, on waking, and colours the tile's image and letter
 * from it.
 */
#include "Scripts/StatusTile.h"

#include "Scripts/StatusColors.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace tivrel {

void StatusTile::awake() {
  const LetterResult shown = resultOfStored(result);
  if (shown == LetterResult::Neutral) {
    log::warning("[StatusTile] " + object().path() + " shows no result (" + std::to_string(result) +
                 ")");
    // Leaves the tile and its letter in the colours they already have.
    return;
  }
  if (Image* image = getComponent<Image>()) image->setColor(statusColor(shown));
  if (Label* letter = object().getComponentInChildren<Label>(true))
    letter->setColor(statusInk(shown));
}

void StatusTile::describe(Describer& d) { d.field("result", result); }

}  // namespace tivrel
