// The board share of the game screen: the board is captured without the share popup (and,
// when asked, without its letters) and handed to the share library with the given text.
#include "Scripts/GameHandler.h"
#include "Scripts/ScreenshotShare.h"
#include "platform/log.h"

namespace tivrel {

void GameHandler::shareTries(std::string textToShare, bool hideValues) {
  if (!tries) {
    log::error("[GameHandler] no board to share");
    return;
  }
  if (hideValues) hideAllCellValues();
  const Ref<GameHandler> self(this);
  // The share's record: the controller, the text, whether the letters are hidden, and the
  // file-ready callback, which brings the letters back whether or not the picture is taken.
  auto showLetters = [self, hideValues] {
    if (self && hideValues) self->showAllCellValues();
  };
  auto handOver = [self, text = std::move(textToShare)](const std::string& path) {
    if (self) self->ShareImageOnAndroid(path, text);
  };
  auto captureBoard = [self, fileReady = ScreenshotShare::whenFileReady(std::move(showLetters),
                                                                        std::move(handOver))] {
    if (self && self->tries)
      self->startRoutine(self->TakeSnapShotAndSave(&self->tries->object(), fileReady));
  };
  // The picture is of the board alone: the popup goes at once rather than fading out.
  if (Object* popup = popupNamed("Share")) popup->setActive(false);
  startRoutine(handlePopup("Share", 0, false, std::move(captureBoard), false));
}

Routine GameHandler::TakeSnapShotAndSave(Object* obj,
                                         std::function<void(const std::string&)> callback) {
  return ScreenshotShare::TakeSnapShotAndSave(obj, std::move(callback));
}

void GameHandler::ShareImageOnAndroid(const std::string& imagePath, const std::string& shareText) {
  ScreenshotShare::handOver(imagePath, shareText);
}

void GameHandler::hideAllCellValues() {
  if (!tries) return;
  for (Cell* cell : tries->getAllCells()) cell->hideValue();
}

void GameHandler::showAllCellValues() {
  if (!tries) return;
  for (Cell* cell : tries->getAllCells()) cell->showValue();
}

}  // namespace tivrel
