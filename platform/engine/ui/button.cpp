/*
 * Decides whether a click counts and runs what it triggers: the scene's bindings through the
 * engine, then the code listeners. Bindings and listeners are stored apart, so clearing or
 * replacing the listeners leaves the bindings alone.
 */
#include "platform/engine/ui/button.h"

#include "platform/engine/engine_core.h"
#include "platform/engine/ui/group_opacity.h"

namespace tivrel {

Button::Button(const Button& other)
    : Component(other), bindings_(other.bindings_), interactable_(other.interactable_) {}

int Button::addListener(std::function<void()> listener) {
  return listeners_.add(std::move(listener));
}

void Button::setListener(std::function<void()> listener) {
  listeners_.clear();
  listeners_.add(std::move(listener));
}

void Button::removeListener(int id) { listeners_.remove(id); }

void Button::removeAllListeners() { listeners_.clear(); }

void Button::setInteractable(bool on) {
  // An unchanged value returns before markChanged, so it does not count as a change.
  if (on == interactable_) return;
  interactable_ = on;
  markChanged();
}

bool Button::click() {
  if (!interactable_ || !isActiveAndEnabled() || !ui::groupsAllowInteraction(object())) {
    return false;
  }
  // Copies: a binding or listener may change the button or destroy it.
  const std::vector<CommandBinding> bindings = bindings_;
  const ui::Signal<> listeners = listeners_;
  // Fetched before any binding runs, because object() cannot be called once a binding has
  // destroyed the button.
  Engine& engine = object().engine();
  for (const CommandBinding& b : bindings) engine.invokeCommand(b);
  listeners.emit();
  return true;
}

void Button::describe(Describer& d) {
  d.field("interactable", interactable_);
  d.field("onClick", bindings_);
}

}  // namespace tivrel
