#include "app/start_refusal.h"

#include <iostream>

#include "platform/log.h"
#include "platform/native_dialog.h"

namespace tivrel::app {

int refuseStart(const std::string& why, bool onScreen) {
  log::error("[App] Cannot start: " + why);
  std::cerr << "tivrel: " << why << "\n";
  if (onScreen) nativedialog::current()->show({"tivrel", why, {{"OK", 0}}, true});
  return kStartRefused;
}

}  // namespace tivrel::app
