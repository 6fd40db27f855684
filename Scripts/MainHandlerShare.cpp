// The profile share of the main screen: the profile card is captured without its share button
// and handed to the share library with the profile text.
#include "Scripts/Functions.h"
#include "Scripts/MainHandler.h"
#include "Scripts/SceneNames.h"
#include "Scripts/ScreenshotShare.h"
#include "platform/log.h"

namespace tivrel {

void MainHandler::shareProfile() {
  Object* card = engine().findWithTag(tags::profileContainer);
  if (!card) {
    log::error("[MainHandler] no profile card tagged \"profileContainer\" to share");
    return;
  }
  const Ref<Object> shareButton(Functions::FindChildByName(card, names::shareButton));
  if (shareButton)
    shareButton->setActive(false);
  else
    log::warning("[MainHandler] the profile card has no \"shareButton\"");
  const Ref<MainHandler> self(this);
  auto showButton = [shareButton] {
    if (shareButton) shareButton->setActive(true);
  };
  auto handOver = [self](const std::string& path) {
    if (self) self->ShareImage(path, ScreenshotShare::profileText(self->engine()));
  };
  startRoutine(TakeSnapShotAndSave(
      card, ScreenshotShare::whenFileReady(std::move(showButton), std::move(handOver))));
}

Routine MainHandler::TakeSnapShotAndSave(Object* obj,
                                         std::function<void(const std::string&)> callback) {
  return ScreenshotShare::TakeSnapShotAndSave(obj, std::move(callback));
}

void MainHandler::ShareImage(const std::string& imagePath, const std::string& shareText) {
  ScreenshotShare::handOver(imagePath, shareText);
}

}  // namespace tivrel
