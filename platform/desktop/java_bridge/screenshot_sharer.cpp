#include "platform/desktop/java_bridge/screenshot_sharer.h"

#include <SDL.h>

#include <filesystem>
#include <string>

#include "platform/desktop/gallery/child_process.h"
#include "platform/desktop/java_bridge/desktop_class.h"
#include "platform/log.h"
#include "platform/task.h"

namespace tivrel::java::desktop {

namespace {
constexpr const char* kSharer = "com.lumetra.screenshotsharelibrary.ScreenshotSharer";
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

class ScreenshotSharerClass : public DesktopClass {
 public:
  ScreenshotSharerClass() : DesktopClass(kSharer) {}

  JavaValue callStatic(const std::string& method, const JavaArgs& args) override {
    if (method != "shareScreenshot") return DesktopClass::callStatic(method, args);
    const std::string where = std::string(kSharer) + ".shareScreenshot";
    using K = JavaValue::Kind;
    expectArgs(where, args, {K::Object, K::String, K::String, K::String});
    expectInstance(where, args[0], "android.app.Activity", false);
    const std::string& imagePath = args[1].asString();
    const std::string& authority = args[2].asString();
    const std::string& shareText = args[3].asString();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(imagePath, ec)) {
      throw JavaError(where + ": no picture file at " + imagePath);
    }
    copyToClipboard(shareText);
    openInViewer(imagePath);
    log::info(std::string(kLogPrefix) + "Shared " + imagePath + " (" + authority +
              ") with the text: " + shareText);
    return {};
  }
};
}  // namespace

std::shared_ptr<JavaClass::Definition> screenshotSharerClass() {
  return std::make_shared<ScreenshotSharerClass>();
}

}  // namespace tivrel::java::desktop
