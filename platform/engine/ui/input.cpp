/*
 * Routes pointer clicks and typing to the UI. A click is hit-tested against the object trees, then
 * climbs from the hit object through its parents until an input field or a button decides it. Text
 * and keys go to the focused input field and reach the listeners only when there is none. The
 * focus itself is kept by InputField, not here.
 */
#include "platform/engine/ui/input.h"

#include <SDL.h>

#include "platform/engine/engine_core.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/group_opacity.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/label.h"
#include "platform/engine/ui/signal.h"

namespace tivrel {
namespace {

ui::Signal<input::Key>& keyListeners() {
  static ui::Signal<input::Key> s;
  return s;
}

ui::Signal<const std::string&>& textListeners() {
  static ui::Signal<const std::string&> s;
  return s;
}

// Takes corners 0 and 2 as minimum and maximum, which suits an unrotated rectangle. The upper
// bounds are exclusive: between edges 100 and 200, x = 200 is outside, so adjoining rectangles
// never both claim a point.
bool contains(const Object& o, float x, float y) {
  const auto corners = o.rect().worldCorners();
  return x >= corners[0].x && x < corners[2].x && y >= corners[0].y && y < corners[2].y;
}

bool catchesPointer(const Object& o) {
  const Image* image = o.getComponent<Image>();
  if (image && image->enabled() && image->raycastTarget()) return true;
  const Label* label = o.getComponent<Label>();
  return label && label->enabled() && label->raycastTarget();
}

// The last object in drawing order under the point, so the one drawn on top.
void findTopmost(Object& o, float x, float y, Object*& hit) {
  if (!o.activeSelf()) return;
  const GroupOpacity* group = o.getComponent<GroupOpacity>();
  // Returning here drops the whole subtree, not just this object.
  if (group && group->enabled() && !group->blocksRaycasts()) return;
  if (catchesPointer(o) && contains(o, x, y)) hit = &o;
  // Children come after their parent and in index order, so a later hit overwrites an earlier one.
  // They are tested even when the point misses the parent.
  for (size_t i = 0; i < o.childCount(); ++i) findTopmost(*o.child(i), x, y, hit);
}

}  // namespace

namespace input {

int addKeyListener(std::function<void(Key)> listener) {
  return keyListeners().add(std::move(listener));
}
void removeKeyListener(int id) { keyListeners().remove(id); }
int addTextListener(std::function<void(const std::string&)> listener) {
  return textListeners().add(std::move(listener));
}
void removeTextListener(int id) { textListeners().remove(id); }

}  // namespace input

namespace ui {

Object* hitTest(Engine& engine, float x, float y) {
  Object* hit = nullptr;
  for (size_t i = 0; i < engine.rootCount(); ++i) findTopmost(*engine.root(i), x, y, hit);
  return hit;
}

bool clickAt(Engine& engine, float x, float y) {
  InputField* editing = InputField::focusedField();
  for (Object* o = hitTest(engine, x, y); o; o = o->parent()) {
    InputField* field = o->getComponent<InputField>();
    if (field && field->enabled()) {
      if (field->interactable() && groupsAllowInteraction(*o)) {
        field->focus();
        return true;
      }
      // A field that refuses the click still stops the climb, so no button above it is pressed.
      break;
    }
    Button* button = o->getComponent<Button>();
    if (button && button->enabled()) {
      // The edit ends first, so onEndEdit listeners have run before the button acts.
      if (editing) editing->unfocus();
      return button->click();
    }
  }
  if (editing) editing->unfocus();
  return false;
}

void deliverText(const std::string& utf8) {
  if (InputField* field = InputField::focusedField()) {
    field->typeText(utf8);
  } else {
    textListeners().emit(utf8);
  }
}

void deliverKey(input::Key key) {
  InputField* field = InputField::focusedField();
  if (!field) {
    keyListeners().emit(key);
    return;
  }
  switch (key) {
    case input::Key::Backspace:
      field->keyBackspace();
      break;
    // Escape ends the edit just as Return does; the typed text stays.
    case input::Key::Return:
    case input::Key::Escape:
      field->keyReturn();
      break;
  }
}

void textInputWanted(bool on) {
  // Desktop keyboards type through SDL's text input all the time (so keys typed outside a
  // field still reach listeners); only an on-screen keyboard is opened and closed.
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasScreenKeyboardSupport()) return;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

}  // namespace ui
}  // namespace tivrel
