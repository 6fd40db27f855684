// The table of registered component types.
#include "platform/engine/component_registry.h"

#include <map>
#include <vector>

namespace tivrel::registry {

namespace {
// Entries live on the heap, so the pointers in both maps stay good when the vector grows.
struct Table {
  std::vector<std::unique_ptr<ComponentType>> types;
  // std::less<> lets findByName() search with a string_view without building a string.
  std::map<std::string, ComponentType*, std::less<>> byName;
  std::map<std::type_index, ComponentType*> byType;
};

Table& table() {
  static Table t;
  return t;
}
}  // namespace

void add(ComponentType type) {
  Table& t = table();
  if (auto it = t.byName.find(type.name); it != t.byName.end()) {
    // The old C++ type has to leave byType first, since its key is read from the entry about to be
    // overwritten. Overwriting in place keeps pointers from earlier finds valid.
    t.byType.erase(it->second->type);
    *it->second = std::move(type);
    t.byType[it->second->type] = it->second;
    return;
  }
  t.types.push_back(std::make_unique<ComponentType>(std::move(type)));
  ComponentType* stored = t.types.back().get();
  t.byName[stored->name] = stored;
  t.byType[stored->type] = stored;
}

const ComponentType* findByName(std::string_view name) {
  Table& t = table();
  auto it = t.byName.find(name);
  return it == t.byName.end() ? nullptr : it->second;
}

const ComponentType* findByType(std::type_index type) {
  Table& t = table();
  auto it = t.byType.find(type);
  return it == t.byType.end() ? nullptr : it->second;
}

}  // namespace tivrel::registry
