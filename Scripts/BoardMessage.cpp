/*
 * Shows a short text in the gap above the board and takes it away again after a fixed time. A
 * caller gets the component from `find`; `show` then writes the label, places the box, activates
 * it and starts a hiding routine. Each call raises a shared counter, and a routine hides the box
 * only if the counter still holds its own number.
 */
#include "Scripts/BoardMessage.h"

#include "platform/log.h"
#include "platform/ui.h"

namespace tivrel {
namespace {

/// The object's top and bottom edges in screen pixels (y from the bottom).
struct Edges {
  float top, bottom;
};

Edges edgesOf(const Object& object) {
  const auto corners = object.rect().worldCorners();
  return {corners[1].y, corners[0].y};
}

}  // namespace

BoardMessage* BoardMessage::find(Engine& engine) {
  Object* holder = engine.findWithTag("BoardMessage");
  BoardMessage* message = holder ? holder->getComponent<BoardMessage>() : nullptr;
  if (!message) log::warning("[BoardMessage] No message above the board in this scene");
  return message;
}

void BoardMessage::show(const std::string& text) {
  Object* box = object().childCount() > 0 ? object().child(0) : nullptr;
  Label* label = box ? box->getComponentInChildren<Label>(true) : nullptr;
  if (!label) {
    log::warning("[BoardMessage] The message above the board has no label");
    return;
  }
  label->setText(text);
  place(*box);
  box->setActive(true);
  // With a second message one second after the first, routine 1 wakes at two seconds, finds the
  // counter at 2 and leaves; routine 2 hides the box at three.
  startRoutine(hideLater(++shown_));
}

void BoardMessage::place(Object& box) {
  Object* board = engine().findWithTag("Tries");
  Object* top = engine().findWithTag("TopButtons");
  if (!board || !top) return;
  const float scale = screen::scale();
  const Edges boardEdges = edgesOf(*board), topEdges = edgesOf(*top);
  // Board top 900, buttons' bottom 1000, holder bottom 800 and scale 2 give (950 - 800) / 2 = 75
  // layout units.
  const float bottom = edgesOf(object()).bottom;
  // Midway in the gap above the board, in layout units from this holder's bottom edge.
  const float middle = ((boardEdges.top + topEdges.bottom) / 2 - bottom) / scale;
  box.rect().setAnchorMin({0.5f, 0});
  box.rect().setAnchorMax({0.5f, 0});
  box.rect().setPivot({0.5f, 0.5f});
  box.rect().setAnchoredPosition({0, middle});
  const Label* letter = board->getComponentInChildren<Label>(true);
  Label* text = box.getComponentInChildren<Label>(true);
  if (letter && text) text->setFontSize(letter->fontSize() / 2);
}

Routine BoardMessage::hideLater(int shownAs) {
  co_await waitSeconds(kShownSeconds);
  if (shownAs != shown_ || object().childCount() == 0) co_return;
  object().child(0)->setActive(false);
}

}  // namespace tivrel
