#pragma once
// What a component shows to scene data and to copies: its settable fields, by name, and the
// commands that buttons can call. One describe() serves the scene loader (setting fields),
// instantiate (remapping references into the copy) and command lookup.
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/geometry.h"
#include "platform/engine/ref.h"

namespace tivrel {

class Object;
class Component;

/// A button's binding to a component command, resolved when the click happens.
struct CommandBinding {
  /// Name of the target object (looked up among active objects at click time).
  std::string target;
  /// Component type on the target; empty: the first component that has the command.
  std::string component;
  /// The command's name.
  std::string command;
  /// Name of an object passed to a command that takes one; empty: none.
  std::string argument;
  friend bool operator==(const CommandBinding&, const CommandBinding&) = default;
};

/// A type-erased view of one Ref<T> field that holds a component.
class ComponentRefSlot {
 public:
  virtual ~ComponentRefSlot() = default;
  /// The component the field holds (null when empty or destroyed).
  virtual Component* get() const = 0;
  /// Stores c when it is of the field's type; false (and no change) otherwise.
  virtual bool set(Component* c) = 0;
};

/// A type-erased view of a std::vector<Ref<T>> field of components.
class ComponentRefListSlot {
 public:
  virtual ~ComponentRefListSlot() = default;
  virtual size_t size() const = 0;
  virtual Component* get(size_t i) const = 0;
  /// Empties the list.
  virtual void clear() = 0;
  /// Appends c when it is of the list's type; false otherwise.
  virtual bool append(Component* c) = 0;
  /// Replaces element i with c when it is of the list's type; false otherwise.
  virtual bool set(size_t i, Component* c) = 0;
};

class Describer {
 public:
  virtual ~Describer() = default;

  /// Plain fields.
  virtual void field(std::string_view, std::string&) {}
  virtual void field(std::string_view, int&) {}
  virtual void field(std::string_view, float&) {}
  virtual void field(std::string_view, double&) {}
  virtual void field(std::string_view, bool&) {}
  virtual void field(std::string_view, Color&) {}
  virtual void field(std::string_view, Vec2&) {}
  virtual void field(std::string_view, std::vector<std::string>&) {}
  /// A reference to an object (given by name in scene data).
  virtual void field(std::string_view, Ref<Object>&) {}
  /// A list of object references.
  virtual void field(std::string_view, std::vector<Ref<Object>>&) {}
  /// Button bindings to commands.
  virtual void field(std::string_view, std::vector<CommandBinding>&) {}

  /// A reference to a component of type T (the first such component on the named object).
  template <class T>
  requires std::is_base_of_v<Component, T>
  void field(std::string_view name, Ref<T>& ref);
  /// A list of component references.
  template <class T>
  requires std::is_base_of_v<Component, T>
  void field(std::string_view name, std::vector<Ref<T>>& list);
  /// An enumeration given by name in scene data; names are listed in the order of the values
  /// 0..n-1.
  template <class E>
  requires std::is_enum_v<E>
  void field(std::string_view name, E& value, std::initializer_list<std::string_view> names) {
    int index = static_cast<int>(value);
    choiceField(name, index, std::span<const std::string_view>(names.begin(), names.size()));
    value = static_cast<E>(index);
  }

  /// A command a button can call.
  virtual void command(std::string_view, std::function<void()>) {}
  /// A command that takes an object argument (may be null).
  virtual void command(std::string_view, std::function<void(Object*)>) {}

 protected:
  virtual void componentRefField(std::string_view, ComponentRefSlot&) {}
  virtual void componentRefListField(std::string_view, ComponentRefListSlot&) {}
  virtual void choiceField(std::string_view, int&, std::span<const std::string_view>) {}
};

namespace detail {
template <class T>
class TypedRefSlot final : public ComponentRefSlot {
 public:
  explicit TypedRefSlot(Ref<T>& ref) : ref_(ref) {}
  Component* get() const override { return ref_.get(); }
  bool set(Component* c) override {
    T* t = dynamic_cast<T*>(c);
    if (c && !t) return false;
    ref_ = Ref<T>(t);
    return true;
  }

 private:
  Ref<T>& ref_;
};

template <class T>
class TypedRefListSlot final : public ComponentRefListSlot {
 public:
  explicit TypedRefListSlot(std::vector<Ref<T>>& list) : list_(list) {}
  size_t size() const override { return list_.size(); }
  Component* get(size_t i) const override { return list_[i].get(); }
  void clear() override { list_.clear(); }
  bool append(Component* c) override {
    T* t = dynamic_cast<T*>(c);
    if (c && !t) return false;
    list_.emplace_back(t);
    return true;
  }
  bool set(size_t i, Component* c) override {
    T* t = dynamic_cast<T*>(c);
    if (c && !t) return false;
    list_[i] = Ref<T>(t);
    return true;
  }

 private:
  std::vector<Ref<T>>& list_;
};
}  // namespace detail

template <class T>
requires std::is_base_of_v<Component, T>
void Describer::field(std::string_view name, Ref<T>& ref) {
  detail::TypedRefSlot<T> slot(ref);
  componentRefField(name, slot);
}

template <class T>
requires std::is_base_of_v<Component, T>
void Describer::field(std::string_view name, std::vector<Ref<T>>& list) {
  detail::TypedRefListSlot<T> slot(list);
  componentRefListField(name, slot);
}

}  // namespace tivrel
