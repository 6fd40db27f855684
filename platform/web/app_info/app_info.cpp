// Application information in the browser: addresses open in a new tab, reachability is the
// browser's online state, and quitting ends the game's frames (the page stays, as a page does).
#include "platform/app_info.h"

#include <emscripten.h>

#include "platform/desktop/app_info/app_info_shared.h"
#include "platform/log.h"

namespace tivrel::appinfo {
namespace {

// clang-format off
EM_JS(int, tivrel_open_url, (const char* url), {
  try { window.open(UTF8ToString(url), '_blank', 'noopener'); return 1; }
  catch (e) { console.warn('[AppInfo] could not open an address: ' + e); return 0; }
});
EM_JS(int, tivrel_online, (), { return navigator.onLine ? 1 : 0; });
// clang-format on

using detail::reachabilityOverride;

bool isWebAddress(const std::string& url) {
  return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

}  // namespace

std::string version() { return TIVREL_VERSION; }

std::string identifier() { return "com.lumetra.tivrel"; }

bool openUrl(const std::string& url) {
  // Store deep links ("market://") have no meaning in a page.
  if (!isWebAddress(url)) {
    log::warning("[AppInfo] the browser opens only web addresses, not " + url);
    return false;
  }
  return tivrel_open_url(url.c_str()) != 0;
}

Reachability reachability() {
  if (reachabilityOverride()) return *reachabilityOverride();
  return tivrel_online() ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable;
}

}  // namespace tivrel::appinfo
