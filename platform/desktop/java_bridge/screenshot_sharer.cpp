/*
 * Checks a static share call and hands the picture and text to sharePicture. Bad arguments and a
 * missing file throw before anything is shared, whereas trouble during the sharing itself is left
 * to sharePicture to log.
 */
#include "platform/desktop/java_bridge/screenshot_sharer.h"

#include <filesystem>
#include <string>

#include "platform/desktop/java_bridge/desktop_class.h"
#include "platform/desktop/java_bridge/picture_share.h"
#include "platform/log.h"

namespace tivrel::java::desktop {

namespace {
constexpr const char* kSharer = "com.lumetra.screenshotsharelibrary.ScreenshotSharer";

class ScreenshotSharerClass : public DesktopClass {
 public:
  ScreenshotSharerClass() : DesktopClass(kSharer) {}

  JavaValue callStatic(const std::string& method, const JavaArgs& args) override {
    if (method != "shareScreenshot") return DesktopClass::callStatic(method, args);
    const std::string where = std::string(kSharer) + ".shareScreenshot";
    using K = JavaValue::Kind;
    expectArgs(where, args, {K::Object, K::String, K::String, K::String});
    // The activity is only checked, not used further; null is refused.
    expectInstance(where, args[0], "android.app.Activity", false);
    const std::string& imagePath = args[1].asString();
    const std::string& authority = args[2].asString();
    const std::string& shareText = args[3].asString();
    // With an error code, a failing file lookup gives false instead of throwing a filesystem
    // error, so it ends in the same JavaError. A directory is refused as well.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(imagePath, ec)) {
      throw JavaError(where + ": no picture file at " + imagePath);
    }
    sharePicture(imagePath, shareText);
    // The authority appears only in this log line; sharePicture does not receive it.
    log::info("[ScreenshotSharer] Shared " + imagePath + " (" + authority +
              ") with the text: " + shareText);
    return {};
  }
};
}  // namespace

std::shared_ptr<JavaClass::Definition> screenshotSharerClass() {
  return std::make_shared<ScreenshotSharerClass>();
}

}  // namespace tivrel::java::desktop
