#pragma once
// A list of listeners that an event calls in the order they were added. Listeners may add or
// remove listeners while the event runs; the changes apply from the next emit.
#include <functional>
#include <utility>
#include <vector>

namespace tivrel::ui {

template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds a listener; the id removes it.
  int add(Listener listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
  }
  /// Removes the listener with this id (no effect when it is gone).
  void remove(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  /// Removes every listener.
  void clear() { listeners_.clear(); }
  /// Number of listeners.
  std::size_t size() const { return listeners_.size(); }
  /// Calls every listener.
  void emit(Args... args) const {
    const std::vector<Entry> now = listeners_;
    for (const Entry& e : now) e.listener(args...);
  }

 private:
  struct Entry {
    int id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace tivrel::ui
