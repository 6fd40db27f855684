// A shared picture in the browser: the PNG and the text go to the Web Share API; where the
// browser cannot share files, the picture is downloaded and the text put on the clipboard.
#include "platform/desktop/java_bridge/picture_share.h"

#include <emscripten.h>

#include <fstream>
#include <iterator>

#include "platform/log.h"

namespace tivrel::java::desktop {
namespace {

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

}  // namespace

void sharePicture(const std::string& imagePath, const std::string& shareText) {
  std::ifstream in(imagePath, std::ios::binary);
  if (!in) {
    log::warning("[ScreenshotSharer] Could not read the picture " + imagePath);
    return;
  }
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  tivrel_share_png(reinterpret_cast<const unsigned char*>(png.data()), static_cast<int>(png.size()),
                   shareText.c_str());
}

}  // namespace tivrel::java::desktop
