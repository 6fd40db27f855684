#include "app/start_refusal.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "platform/log.h"
#include "platform/native_dialog.h"

namespace tivrel::app {

int refuseStart(const std::string& why, bool onScreen) {
  log::error("[App] Cannot start: " + why);
  std::cerr << "tivrel: " << why << "\n";
  if (onScreen) {
    // No engine exists yet, so the platform's own dialog shows it. The program ends right
    // after, with no frame loop left to deliver the answer: its completion is waited for here.
    const Task<nativedialog::Answer> shown =
        nativedialog::platformDialog()->show({"tivrel", why, {{"OK", 0}}, true});
    while (!shown.done()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return kStartRefused;
}

}  // namespace tivrel::app
