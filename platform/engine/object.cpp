// Object and Component members; lifecycle effects are handed to the Engine.
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine_core.h"
#include "platform/log.h"

namespace tivrel {

// The flag is shared so that it can outlive the component; a holder then reads false after the
// destructor has run.
Component::Component() : life_(std::make_shared<bool>(true)) {}

// The copy gets its own life flag, so the end of one does not mark the other as dead. The owning
// object is not carried over; attachComponent sets it.
Component::Component(const Component& other)
    : life_(std::make_shared<bool>(true)), copier_(other.copier_), enabled_(other.enabled_) {}

Component::~Component() { *life_ = false; }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  markChanged();
  // In a detached or inactive tree only the flag changes and no hook runs.
  if (!object_ || !object_->live_ || destroyed_ || !object_->activeInHierarchy()) return;
  if (on)
    object_->engine_->enableComponent(*this);
  else
    object_->engine_->disableComponent(*this);
}

void Component::markChanged() const {
  if (object_) object_->engine_->markSceneChanged();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->live_ && object_->activeInHierarchy();
}

std::string_view Component::typeName() const {
  // typeid on *this gives the dynamic type, so the base class can name its derived classes. An
  // unregistered type gives an empty name.
  const ComponentType* t = registry::findByType(typeid(*this));
  return t ? std::string_view(t->name) : std::string_view();
}

RoutineHandle Component::startRoutine(Routine routine) {
  // Refused here because a routine runs its first part at once, inside the start call.
  if (!isActiveAndEnabled()) {
    log::error("Routine not started: \"" + (object_ ? object_->path() : std::string()) +
               "\" is inactive or its component disabled");
    return {};
  }
  return object_->engine_->startRoutine(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
  // The count avoids a search through the engine's routines when this component has none.
  if (object_ && routineCount_ > 0) object_->engine_->stopRoutine(*this, handle);
}

void Component::stopAllRoutines() {
  if (object_ && routineCount_ > 0) object_->engine_->stopRoutines(*this);
}

bool Component::routineRunning(RoutineHandle handle) const {
  return object_ && routineCount_ > 0 && object_->engine_->routineRunning(handle);
}

Object::Object(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), rect_(this), life_(std::make_shared<bool>(true)) {}

Object::~Object() { *life_ = false; }

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

// Hooks run only when the effective state changes. Activating a child under a hidden panel stores
// the flag, but activeInHierarchy() is false before and after, so nothing else happens until the
// panel is shown.
void Object::setActive(bool on) {
  if (activeSelf_ == on || destroyed_) return;
  bool wasActive = activeInHierarchy();
  activeSelf_ = on;
  engine_->markSceneChanged();
  if (!live_ || wasActive == activeInHierarchy()) return;
  if (on)
    engine_->objectActivated(*this);
  else
    engine_->objectDeactivated(*this);
}

void Object::setParent(Object* newParent) {
  if (newParent == parent_ || destroyed_) return;
  // The walk starts at the new parent itself, so moving an object under itself is refused too.
  // Without this check the parent chain would become a loop and walks up it would not end.
  for (Object* p = newParent; p; p = p->parent_)
    if (p == this) {
      log::error("Cannot move \"" + path() + "\" under its own descendant");
      return;
    }
  if (!parent_ && !live_) {
    log::error("Cannot move the detached object \"" + name_ + "\"");
    return;
  }
  // Both are read before the move, because the active state depends on the old parent chain.
  bool wasLive = live_;
  bool wasActive = activeInHierarchy();
  // From here until the push_back below, this local pointer is the object's only owner.
  std::unique_ptr<Object> self = engine_->detach(*this);
  bool nowLive = newParent ? newParent->live_ : true;
  // The object has already left its old place, so instead of going into the detached tree it ends
  // up last at the root level, still live.
  if (wasLive && !nowLive) {
    log::error("Cannot move \"" + name_ + "\" into a detached tree");
    nowLive = true;
    newParent = nullptr;
  }
  parent_ = newParent;
  (newParent ? newParent->children_ : engine_->roots_).push_back(std::move(self));
  engine_->markSceneChanged();
  bool nowActive = activeInHierarchy();
  // Coming from a detached tree, the subtree is marked live first, and only then activated if its
  // new ancestors are active.
  if (!wasLive && nowLive) {
    engine_->markLive(*this, true);
    if (nowActive) engine_->objectActivated(*this);
  } else if (nowLive && wasActive != nowActive) {
    if (nowActive)
      engine_->objectActivated(*this);
    else
      engine_->objectDeactivated(*this);
  }
}

// Gives -1 when the list does not hold this object; setSiblingIndex then leaves the order alone.
int Object::siblingIndex() const {
  const auto& list = engine_->siblingsOf(*this);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void Object::setSiblingIndex(int index) {
  auto& list = engine_->siblingsOf(*this);
  int from = siblingIndex();
  if (from < 0) return;
  // Out-of-range positions go to the nearest end: with 4 siblings, 9 becomes 3.
  int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from == to) return;
  auto moved = std::move(list[from]);
  // Erasing first makes the index the final position. Moving A to 2 in A B C D leaves B C D, then
  // gives B C A D.
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, std::move(moved));
  engine_->markSceneChanged();
}

// Returns a separate list of pointers, so a caller may move or add children while looping over it.
std::vector<Object*> Object::children() const {
  std::vector<Object*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) out.push_back(c.get());
  return out;
}

Component* Object::getComponent(std::string_view typeName) const {
  for (const auto& c : components_)
    if (c->typeName() == typeName) return c.get();
  return nullptr;
}

std::vector<Component*> Object::components() const {
  std::vector<Component*> out;
  out.reserve(components_.size());
  for (const auto& c : components_) out.push_back(c.get());
  return out;
}

// A scene load decides root by root what to keep, so a nested object is moved to the root level;
// otherwise it would go with its old root.
void Object::keepAcrossScenes() {
  kept_ = true;
  if (parent_) setParent(nullptr);
}

std::string Object::path() const {
  std::string p = name_;
  // Built from the object upwards, each ancestor put in front, as in "Canvas/Panel/Button".
  for (const Object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

void Object::attachComponent(std::unique_ptr<Component> c) {
  Component& added = *c;
  // Set before componentAttached, since the hooks it may run can reach the object. On a detached
  // object nothing is dispatched here; that waits until the tree goes live.
  added.object_ = this;
  components_.push_back(std::move(c));
  engine_->markSceneChanged();
  if (live_) engine_->componentAttached(added);
}

}  // namespace tivrel
