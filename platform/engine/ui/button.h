#pragma once
// A button: what a click does. Scene fields: "interactable", "onClick" (bindings to component
// commands, run through the engine). Code adds listeners; a click runs the bindings, then the
// listeners, in the order they were added.
#include <functional>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ui/signal.h"

namespace tivrel {

class Button : public Component {
 public:
  Button() = default;
  /// A copy keeps the settings and scene bindings, not the code listeners.
  Button(const Button& other);

  /// Adds a click listener; the id removes it.
  int addListener(std::function<void()> listener);
  /// Replaces every listener with this one.
  void setListener(std::function<void()> listener);
  /// Removes one listener.
  void removeListener(int id);
  /// Removes every listener (scene bindings stay).
  void removeAllListeners();
  /// Number of code listeners.
  std::size_t listenerCount() const { return listeners_.size(); }

  /// False: clicks do nothing.
  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  /// The scene's bindings to component commands.
  const std::vector<CommandBinding>& bindings() const { return bindings_; }
  void setBindings(std::vector<CommandBinding> bindings) { bindings_ = std::move(bindings); }

  /// What a pointer's click does: nothing unless the button is active, enabled and
  /// interactable and no group opacity above it forbids interaction; then the bindings and
  /// the listeners run. True when it ran them.
  bool click();

  /// Scene fields.
  void describe(Describer& d) override;

 private:
  ui::Signal<> listeners_;
  std::vector<CommandBinding> bindings_;
  bool interactable_ = true;
};

}  // namespace tivrel
