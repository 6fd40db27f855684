#pragma once
// The object tree: objects with a name, a tag, an active flag, ordered children, components
// and a rectangle; components with lifecycle hooks, fields for scene data and routines.
// The Engine owns every object and dispatches the hooks (see engine_core.h for their order).
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/describer.h"
#include "platform/engine/geometry.h"
#include "platform/engine/rect.h"
#include "platform/engine/ref.h"
#include "platform/engine/stepped_routine.h"

namespace tivrel {

class Engine;
class Object;

class Component {
 public:
  Component();
  /// Copies the component's own settings (enabled) for instantiate; not its object or routines.
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  /// The object this component is on.
  Object& object() const { return *object_; }
  /// The engine that owns the component's object, and with it the services it may reach.
  Engine& engine() const;
  /// The enabled flag; a disabled component gets no update and its routines end.
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  /// Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// True once destroyed (its handles read null).
  bool destroyed() const { return destroyed_; }
  /// The registered type name, or empty when the type is not registered.
  std::string_view typeName() const;

  /// Created (first time the object is active with this component on it).
  virtual void awake() {}
  /// Became enabled and active.
  virtual void onEnable() {}
  /// Before the first update.
  virtual void start() {}
  /// Once a frame while active and enabled.
  virtual void update() {}
  /// Became disabled or inactive.
  virtual void onDisable() {}
  /// Being destroyed.
  virtual void onDestroy() {}
  /// The app was paused (true) or resumed (false).
  virtual void onAppPause(bool) {}
  /// The app gained (true) or lost (false) focus.
  virtual void onAppFocus(bool) {}
  /// The app is quitting.
  virtual void onAppQuit() {}
  /// Declares fields settable from scene data and commands callable from buttons.
  virtual void describe(Describer&) {}

  /// Starts a stepped routine owned by this component; it runs at once up to its first wait.
  RoutineHandle startRoutine(Routine routine);
  /// Ends one routine started here (no effect when it already ended).
  void stopRoutine(RoutineHandle handle);
  /// Ends every routine started here.
  void stopAllRoutines();
  /// True while the routine runs.
  bool routineRunning(RoutineHandle handle) const;

  /// A component of type T on the same object.
  template <class T>
  T* getComponent() const;

  /// The token that Ref handles watch.
  const LifeToken& lifeToken() const { return life_; }

  /// Records a visible change of this component on its engine (none while on no object).
  void markChanged() const;

 private:
  friend class Object;
  friend class Engine;
  using Copier = std::unique_ptr<Component> (*)(const Component&);

  Object* object_ = nullptr;
  LifeToken life_;
  Copier copier_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // onEnable ran and onDisable has not
  bool started_ = false;
  bool destroyed_ = false;
  bool destroyQueued_ = false;
  int routineCount_ = 0;
};

class Object {
 public:
  /// Objects are made by Engine::createObject (or scene data, or instantiate).
  Object(Engine& engine, std::string name);
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  /// The object's name.
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  /// The object's tag (empty: untagged).
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }

  /// The object's own active flag.
  bool activeSelf() const { return activeSelf_; }
  /// Active itself and every ancestor active.
  bool activeInHierarchy() const;
  /// Shows or hides the object; components get onEnable/onDisable, routines end when hidden.
  void setActive(bool on);

  /// The parent, or null for a root.
  Object* parent() const { return parent_; }
  /// Moves the object under newParent (null: the root level) as its last child.
  void setParent(Object* newParent);
  /// Number of children.
  size_t childCount() const { return children_.size(); }
  /// Child i in order (inactive children included).
  Object* child(size_t i) const { return children_[i].get(); }
  /// Position among its siblings (or among the roots).
  int siblingIndex() const;
  /// Moves the object to this position among its siblings.
  void setSiblingIndex(int index);
  /// The children in order: a copy, safe to iterate while hooks edit the tree.
  std::vector<Object*> children() const;

  /// The object's rectangle.
  Rect& rect() { return rect_; }
  const Rect& rect() const { return rect_; }

  /// The first component of type T, or null.
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  /// The first component registered under this type name, or null.
  Component* getComponent(std::string_view typeName) const;
  /// Adds a component; it gets awake/onEnable at once when the object is active in a live tree.
  template <class T, class... A>
  T* addComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    if constexpr (std::is_copy_constructible_v<T>)
      c->copier_ = [](const Component& from) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(from));
      };
    attachComponent(std::move(c));
    return raw;
  }
  /// Adds a component made elsewhere (e.g. by type name from the registry); returns it.
  Component* adoptComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    attachComponent(std::move(c));
    return raw;
  }
  /// The first T on this object or its descendants, depth first in child order.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    visitTree(includeInactive, [&](const Object& o) {
      found = o.getComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  /// Every T on this object and its descendants, depth first in child order; objects that
  /// are not active in the hierarchy are skipped unless includeInactive.
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    visitTree(includeInactive, [&](const Object& o) {
      for (const auto& c : o.components_)
        if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
      return true;
    });
    return found;
  }
  /// The components in order (a copy).
  std::vector<Component*> components() const;
  /// Number of components.
  size_t componentCount() const { return components_.size(); }
  /// Component i in order.
  Component* component(size_t i) const { return components_[i].get(); }

  /// Survives scene loads (moved to the root level).
  void keepAcrossScenes();
  /// True when marked to survive scene loads.
  bool keptAcrossScenes() const { return kept_; }
  /// True once destroyed (its handles read null).
  bool destroyed() const { return destroyed_; }
  /// True while the object is part of the engine's tree (not a detached build).
  bool live() const { return live_; }
  /// The names from the root down to this object, joined by "/".
  std::string path() const;

  /// The engine that owns the object.
  Engine& engine() const { return *engine_; }
  /// The token that Ref handles watch.
  const LifeToken& lifeToken() const { return life_; }

 private:
  friend class Engine;
  friend class Component;

  void attachComponent(std::unique_ptr<Component> c);
  // Depth-first walk from this object; fn returns false to stop. Inactive subtrees are
  // skipped unless includeInactive. Returns false when stopped.
  template <class F>
  bool visitTree(bool includeInactive, F&& fn) const {
    if (!includeInactive && !activeInHierarchy()) return true;
    return visitFrom(includeInactive, fn);
  }
  template <class F>
  bool visitFrom(bool includeInactive, F& fn) const {
    if (!fn(*this)) return false;
    for (const auto& c : children_)
      if ((includeInactive || c->activeSelf_) && !c->visitFrom(includeInactive, fn)) return false;
    return true;
  }

  Engine* engine_;
  std::string name_;
  std::string tag_;
  bool activeSelf_ = true;
  bool kept_ = false;
  bool destroyed_ = false;
  bool destroyQueued_ = false;
  bool live_ = false;
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Rect rect_;
  LifeToken life_;
};

inline Engine& Component::engine() const { return object_->engine(); }

template <class T>
T* Component::getComponent() const {
  return object_ ? object_->getComponent<T>() : nullptr;
}

}  // namespace tivrel
