// The share library's class "com.lumetra.screenshotsharelibrary.ScreenshotSharer" in the
// browser: "shareScreenshot"(activity, imagePath, fileProviderAuthority, shareText) hands the
// PNG and the text to the Web Share API; where the browser cannot share files, the picture is
// downloaded and the text put on the clipboard. A missing picture file is a JavaError.
#include "platform/desktop/java_bridge/screenshot_sharer.h"

#include <emscripten.h>

#include <fstream>
#include <iterator>

#include "platform/desktop/java_bridge/desktop_class.h"
#include "platform/log.h"

namespace tivrel::java::desktop {
namespace {

constexpr const char* kSharer = "com.lumetra.screenshotsharelibrary.ScreenshotSharer";

// clang-format off
EM_JS(void, tivrel_share_png, (const unsigned char* png, int size, const char* text), {
  var bytes = HEAPU8.slice(png, png + size);
  var message = UTF8ToString(text);
  var file = new File([bytes], 'tivrel.png', {type: 'image/png'});
  function download() {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(file);
    link.download = 'tivrel.png';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
    if (navigator.clipboard) navigator.clipboard.writeText(message).catch(function() {});
    console.log('[ScreenshotSharer] downloaded the picture');
  }
  if (navigator.canShare && navigator.canShare({files: [file]})) {
    navigator.share({files: [file], text: message}).then(function() {
      console.log('[ScreenshotSharer] shared');
    }, function(e) {
      if (e && e.name === 'AbortError') console.log('[ScreenshotSharer] the player closed the share');
      else download();
    });
  } else {
    download();
  }
});
// clang-format on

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
    std::ifstream in(imagePath, std::ios::binary);
    if (!in) throw JavaError(where + ": no picture file at " + imagePath);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tivrel_share_png(reinterpret_cast<const unsigned char*>(png.data()),
                     static_cast<int>(png.size()), args[3].asString().c_str());
    log::info("[ScreenshotSharer] Shared " + imagePath + " with the text: " + args[3].asString());
    return {};
  }
};

}  // namespace

std::shared_ptr<JavaClass::Definition> screenshotSharerClass() {
  return std::make_shared<ScreenshotSharerClass>();
}

}  // namespace tivrel::java::desktop
