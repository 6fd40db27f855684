#include "platform/desktop/native_dialog/sdl_message_box.h"

#include <SDL.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace tivrel::nativedialog {
namespace {

// Shows the box on the calling thread and waits for the player.
Answer showAndWait(const Request& request) {
  // SDL's button ids are the buttons' places, since SDL answers -1 for a box closed without
  // a button and the request's own ids may be negative.
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (size_t i = 0; i < request.buttons.size(); ++i) {
    buttons.push_back({0, static_cast<int>(i), request.buttons[i].label.c_str()});
  }
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.title = request.title.c_str();
  box.message = request.message.c_str();
  box.numbuttons = static_cast<int>(buttons.size());
  box.buttons = buttons.data();
  int chosen = -1;
  if (SDL_ShowMessageBox(&box, &chosen) != 0) {
    log::warning(std::string("[NativeDialog] Could not show the dialog \"") + request.title +
                 "\": " + SDL_GetError() + "; treated as dismissed");
    return std::nullopt;
  }
  if (chosen < 0 || static_cast<size_t>(chosen) >= request.buttons.size()) return std::nullopt;
  return request.buttons[static_cast<size_t>(chosen)].id;
}

}  // namespace

Task<Answer> SdlMessageBox::show(const Request& request) {
  Promise<Answer> answer;
  // A thread of its own, not a worker: a box may stay open for as long as the player likes,
  // and one left open must not hold up the program's exit.
  std::thread([answer, request] { answer.resolve(showAndWait(request)); }).detach();
  return answer.task();
}

}  // namespace tivrel::nativedialog
