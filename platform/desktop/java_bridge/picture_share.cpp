// A shared picture on the desktop: the text goes on the clipboard and the picture opens in the
// desktop's viewer (xdg-open); a missing clipboard or viewer is logged and the share goes on
// without it.
#include "platform/desktop/java_bridge/picture_share.h"

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/gallery/child_process.h"
#include "platform/log.h"
#include "platform/task.h"

namespace tivrel::java::desktop {
namespace {

constexpr const char* kLogPrefix = "[ScreenshotSharer] ";

void copyToClipboard(const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    log::warning(std::string(kLogPrefix) + "Could not put the text on the clipboard: no display");
    return;
  }
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    log::warning(std::string(kLogPrefix) +
                 "Could not put the text on the clipboard: " + SDL_GetError());
    return;
  }
  log::info(std::string(kLogPrefix) + "The text is on the clipboard");
}

// Hands the picture to the desktop's viewer on a worker thread; the outcome is logged.
void openInViewer(const std::string& imagePath) {
  std::optional<std::string> opener = tivrel::desktop::findProgram("xdg-open");
  if (!opener) {
    log::warning(std::string(kLogPrefix) + "Could not open the picture: xdg-open is not installed");
    return;
  }
  runInBackground([argv = std::vector<std::string>{*opener, imagePath}] {
    return tivrel::desktop::runProgram(argv, tivrel::desktop::Output::Inherit);
  }).then([imagePath](const Result<std::optional<tivrel::desktop::ProgramOutcome>>& r) {
    if (r.ok() && r.value() && r.value()->exitCode == 0) {
      log::info(std::string(kLogPrefix) + "Opened " + imagePath + " with the desktop viewer");
    } else {
      log::warning(std::string(kLogPrefix) + "The desktop viewer could not open " + imagePath);
    }
  });
}

}  // namespace

void sharePicture(const std::string& imagePath, const std::string& shareText) {
  copyToClipboard(shareText);
  openInViewer(imagePath);
}

}  // namespace tivrel::java::desktop
