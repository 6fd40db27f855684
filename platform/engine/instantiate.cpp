// Copies of object subtrees: every component copy-constructed, and references that point
// inside the original subtree remapped to the copy's objects and components.
#include <unordered_map>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine_core.h"
#include "platform/log.h"

namespace tivrel {

namespace {
// Links each original to its copy. The copies are also listed in the order they were made, for the
// remapping pass that follows.
struct CopyMap {
  std::unordered_map<const Object*, Object*> objects;
  std::unordered_map<const Component*, Component*> components;
  std::vector<Component*> copies;
};

// Points references into the original subtree at the copy.
class RefRemapper final : public Describer {
 public:
  explicit RefRemapper(const CopyMap& map) : map_(map) {}
  void field(std::string_view, Ref<Object>& ref) override { remap(ref); }
  void field(std::string_view, std::vector<Ref<Object>>& list) override {
    for (auto& r : list) remap(r);
  }

 protected:
  void componentRefField(std::string_view, ComponentRefSlot& slot) override {
    // A null reference or one that points outside the subtree has no entry in the map and keeps
    // its value.
    if (auto it = map_.components.find(slot.get()); it != map_.components.end())
      slot.set(it->second);
  }
  void componentRefListField(std::string_view, ComponentRefListSlot& slot) override {
    for (size_t i = 0; i < slot.size(); ++i)
      if (auto it = map_.components.find(slot.get(i)); it != map_.components.end())
        slot.set(i, it->second);
  }

 private:
  void remap(Ref<Object>& ref) {
    if (auto it = map_.objects.find(ref.get()); it != map_.objects.end()) ref = it->second;
  }
  const CopyMap& map_;
};

std::unique_ptr<Component> copyComponent(const Component& c) {
  // Looked up by the component's dynamic type. The result is null when that type is not registered
  // or has no copy function.
  if (const ComponentType* t = registry::findByType(typeid(c)); t && t->copy) return t->copy(c);
  return nullptr;
}
}  // namespace

// Works in two passes: the detached copy is built whole, then its references are remapped. Hooks
// cannot run on it before attach(), so they see only remapped references.
Object* Engine::instantiate(const Object& original, Object* parent) {
  CopyMap map;
  auto copyTree = [&](auto& self, const Object& from) -> std::unique_ptr<Object> {
    auto to = makeDetached(from.name());
    to->setTag(from.tag());
    // Copied directly, so an inactive original gives an inactive copy without going through
    // setActive.
    to->activeSelf_ = from.activeSelf_;
    to->rect().copyDataFrom(from.rect());
    map.objects[&from] = to.get();
    for (const auto& c : from.components_) {
      // A copier carried by the component itself goes before the registry's copy function.
      std::unique_ptr<Component> copy = c->copier_ ? c->copier_(*c) : copyComponent(*c);
      if (!copy) {
        log::error("Cannot copy a component of \"" + from.path() + "\": its type has no copy");
        // Only this component is left out; the rest of the object is still copied. References to
        // it have no map entry and go on pointing at the original.
        continue;
      }
      map.components[c.get()] = copy.get();
      map.copies.push_back(copy.get());
      to->attachComponent(std::move(copy));
    }
    for (const auto& child : from.children_) {
      auto childCopy = self(self, *child);
      // Linked by hand because setParent refuses a detached object that has no parent.
      childCopy->parent_ = to.get();
      to->children_.push_back(std::move(childCopy));
    }
    return to;
  };
  std::unique_ptr<Object> copy = copyTree(copyTree, original);
  RefRemapper remapper(map);
  // Must wait until the whole subtree is copied: a component may refer to an object or component
  // that comes later in the tree.
  for (Component* c : map.copies) c->describe(remapper);
  return attach(std::move(copy), parent);
}

}  // namespace tivrel
