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
    // The program ends right after, with no frame loop left to deliver the answer: the
    // dialog's own completion is waited for here.
    const Task<nativedialog::Answer> shown =
        nativedialog::current()->show({"tivrel", why, {{"OK", 0}}, true});
    while (!shown.done()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return kStartRefused;
}

}  // namespace tivrel::app
