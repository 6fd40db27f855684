#pragma once
// Component types by name, for scene data (make one by name) and copies (copy one).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "platform/engine/object.h"

namespace tivrel {

/// How to make and copy a registered component type.
struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> make;
  std::function<std::unique_ptr<Component>(const Component&)> copy;
};

namespace registry {
/// Registers (or replaces) a type under a name.
void add(ComponentType type);
/// The type registered under this name, or null.
const ComponentType* findByName(std::string_view name);
/// The type registered for this C++ type, or null.
const ComponentType* findByType(std::type_index type);
}  // namespace registry

/// Registers T under typeName so scene data can make it and instantiate can copy it.
template <class T>
void registerComponent(std::string typeName) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
  static_assert(std::is_default_constructible_v<T>, "scene data makes components by default");
  ComponentType t;
  t.name = std::move(typeName);
  t.type = typeid(T);
  t.make = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  if constexpr (std::is_copy_constructible_v<T>)
    t.copy = [](const Component& c) -> std::unique_ptr<Component> {
      return std::make_unique<T>(static_cast<const T&>(c));
    };
  registry::add(std::move(t));
}

}  // namespace tivrel
