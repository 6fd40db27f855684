// The Engine's object tree: creation, lifecycle dispatch, destruction and finds.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/engine_core.h"
#include "platform/engine/hook_call.h"
#include "platform/engine/routine_record.h"
#include "platform/log.h"

namespace tivrel {

namespace {
Engine* currentEngine = nullptr;

// Collects the components of o's subtree in tree order; inactive subtrees are skipped
// unless includeInactive.
void collectComponents(Object& o, bool includeInactive, std::vector<Component*>& out) {
  if (!includeInactive && !o.activeSelf()) return;
  for (size_t i = 0; i < o.componentCount(); ++i) out.push_back(o.component(i));
  for (size_t i = 0; i < o.childCount(); ++i) collectComponents(*o.child(i), includeInactive, out);
}

template <class Pred>
Object* findFirst(Object& o, const Pred& pred) {
  // Depth first, parent before children; an inactive object hides its whole subtree from the
  // search.
  if (!o.activeSelf()) return nullptr;
  if (pred(o)) return &o;
  for (size_t i = 0; i < o.childCount(); ++i)
    if (Object* f = findFirst(*o.child(i), pred)) return f;
  return nullptr;
}

template <class Pred>
void findAll(Object& o, const Pred& pred, std::vector<Object*>& out) {
  if (!o.activeSelf()) return;
  if (pred(o)) out.push_back(&o);
  for (size_t i = 0; i < o.childCount(); ++i) findAll(*o.child(i), pred, out);
}
}  // namespace

Engine::Engine() : Engine(makeRealClock()) {}

Engine::Engine(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
  if (currentEngine) log::warning("A second engine replaces the current one");
  currentEngine = this;
  mainthread::adoptCurrentThread();
}

// Each destroyNow() takes the last root out of roots_, which is what ends the loop. currentEngine
// is cleared last, so hooks run during the teardown can still call current(), and only if no later
// engine has taken its place.
Engine::~Engine() {
  while (!roots_.empty()) destroyNow(roots_.back().get());
  graveyard_.clear();
  deadComponents_.clear();
  if (currentEngine == this) currentEngine = nullptr;
}

Engine& Engine::current() {
  if (!currentEngine) {
    std::fputs("[error] Engine::current() called with no engine\n", stderr);
    std::abort();
  }
  return *currentEngine;
}

bool Engine::exists() { return currentEngine != nullptr; }

UtcTime utcNow() { return Engine::exists() ? Engine::current().clock().utcNow() : systemUtcNow(); }

std::unique_ptr<Object> Engine::makeDetached(std::string name) {
  return std::make_unique<Object>(*this, std::move(name));
}

Object* Engine::createObject(std::string name, Object* parent) {
  return attach(makeDetached(std::move(name)), parent);
}

// Takes ownership of the tree and puts it last among the parent's children, or among the roots
// when parent is null.
Object* Engine::attach(std::unique_ptr<Object> tree, Object* parent) {
  Object* raw = tree.get();
  raw->parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(tree));
  markSceneChanged();
  // Under a parent that is not live the tree stays dormant: no hook runs until the topmost tree is
  // attached, which then marks and awakens everything below it.
  if (parent && !parent->live_) return raw;
  markLive(*raw, true);
  if (raw->activeInHierarchy()) objectActivated(*raw);
  return raw;
}

void Engine::markLive(Object& o, bool live) {
  o.live_ = live;
  for (auto& c : o.children_) markLive(*c, live);
}

std::vector<std::unique_ptr<Object>>& Engine::siblingsOf(const Object& o) {
  return o.parent_ ? o.parent_->children_ : roots_;
}

// Hands ownership of o to the caller, or returns null when o is in no sibling list, as for the
// root of a detached tree.
std::unique_ptr<Object> Engine::detach(Object& o) {
  auto& list = siblingsOf(o);
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &o; });
  if (it == list.end()) return nullptr;
  std::unique_ptr<Object> owned = std::move(*it);
  list.erase(it);
  o.parent_ = nullptr;
  return owned;
}

// ---- lifecycle ----

void Engine::componentAttached(Component& c) {
  if (c.object().activeInHierarchy()) enableComponent(c);
}

// Runs awake once in the component's life, onEnable on each change to enabled, and queues start
// for later. The flags are set before the hooks, so a hook that leads back here does not run the
// same one twice.
void Engine::enableComponent(Component& c) {
  ++dispatchDepth_;
  if (!c.awoken_) {
    c.awoken_ = true;
    detail::callHook(c, "awake", [&] { c.awake(); });
  }
  // Asked again after awake, because that hook may have disabled the component or its object.
  if (c.isActiveAndEnabled() && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    detail::callHook(c, "onEnable", [&] { c.onEnable(); });
    if (!c.started_ && c.isActiveAndEnabled()) pendingStart_.push_back(&c);
  }
  --dispatchDepth_;
}

void Engine::disableComponent(Component& c) {
  // Routines stop even when onEnable never ran, hence before the early return.
  stopRoutines(c);
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  ++dispatchDepth_;
  detail::callHook(c, "onDisable", [&] { c.onDisable(); });
  --dispatchDepth_;
}

void Engine::objectActivated(Object& o) { awakenTree(o); }

// The components are listed before any hook runs, since hooks may change the tree. Each is checked
// again at its turn because an earlier hook may have destroyed it or deactivated its object.
void Engine::awakenTree(Object& o) {
  std::vector<Component*> list;
  collectComponents(o, false, list);
  ++dispatchDepth_;
  for (Component* c : list)
    if (!c->destroyed_ && c->object().activeInHierarchy()) enableComponent(*c);
  --dispatchDepth_;
}

void Engine::objectDeactivated(Object& o) {
  std::vector<Component*> list;
  // collectComponents() returns at once for an inactive object, so the flag is raised just for the
  // listing and lowered again before any onDisable runs.
  o.activeSelf_ = true;  // collect what was active under o
  collectComponents(o, false, list);
  o.activeSelf_ = false;
  ++dispatchDepth_;
  for (Component* c : list)
    if (!c->destroyed_) disableComponent(*c);
  --dispatchDepth_;
}

// Loops until the queue is empty, so components enabled by a start hook are themselves started
// within the same call.
void Engine::runPendingStarts() {
  while (!pendingStart_.empty()) {
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    // A non-zero depth keeps destroyNow() from freeing objects, so the raw pointers in batch stay
    // valid while hooks run.
    ++dispatchDepth_;
    for (Component* c : batch) {
      // A component disabled and enabled again before its start is queued twice; started_ lets
      // only the first entry through. One that is disabled now is skipped and queued again by its
      // next enable.
      if (c->destroyed_ || c->started_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      detail::callHook(*c, "start", [&] { c->start(); });
    }
    --dispatchDepth_;
  }
}

// ---- destruction ----

void Engine::destroy(Object* object, double delaySeconds) {
  if (!object || object->destroyed_) return;
  if (delaySeconds > 0) {
    // The life flag is stored along with the pointer so that flushDestroys() can tell whether the
    // object is gone without touching it. At game time 10 a delay of 2 falls due at 12.
    delayed_.push_back({object, object->life_, clock_->gameTime() + delaySeconds});
    return;
  }
  if (object->destroyQueued_) return;
  object->destroyQueued_ = true;
  destroyQueue_.push_back(object);
}

void Engine::destroy(Component* component) {
  if (!component || component->destroyed_ || component->destroyQueued_) return;
  component->destroyQueued_ = true;
  componentDestroyQueue_.push_back(component);
}

// Runs the closing hooks for o's components and then for its children, parents first. Memory is
// not freed here; the objects remain in place until destroyNow() detaches the top one.
void Engine::destroyTree(Object& o) {
  o.destroyed_ = true;
  bool wasActive = o.live_ && o.activeInHierarchy();
  ++dispatchDepth_;
  for (Component* c : o.components()) {
    stopRoutines(*c);
    // Components under an inactive object get no onDisable here, but onDestroy still runs for
    // those that were awoken.
    if (c->enabledCalled_ && wasActive) {
      c->enabledCalled_ = false;
      detail::callHook(*c, "onDisable", [&] { c->onDisable(); });
    }
    if (c->awoken_) detail::callHook(*c, "onDestroy", [&] { c->onDestroy(); });
    c->destroyed_ = true;
    *c->life_ = false;
    // A component that never started may still be queued, and its pointer must not outlive it
    // there.
    if (!c->started_) std::erase(pendingStart_, c);
  }
  --dispatchDepth_;
  for (Object* child : o.children()) destroyTree(*child);
  *o.life_ = false;
  markSceneChanged();
}

void Engine::destroyNow(Object* object) {
  if (!object || object->destroyed_) return;
  // The root of a detached tree is owned by whoever made it, so the engine cannot take it away.
  if (!object->live_ && !object->parent_) {
    log::error("Cannot destroy the detached object \"" + object->name() + "\"");
    return;
  }
  destroyTree(*object);
  if (auto owned = detach(*object)) graveyard_.push_back(std::move(owned));
  // Memory is released at once only outside a frame and outside hooks; otherwise callers further
  // up may still hold pointers into the tree, so it waits in the graveyard.
  if (!inFrame() && dispatchDepth_ == 0) graveyard_.clear();
}

// Carries out delayed destroys that are due, then queued components, then queued objects. A
// component destroyed by a hook during the component pass waits for the next call, while the
// object queue is drained until empty.
void Engine::flushDestroys() {
  for (size_t i = 0; i < delayed_.size();) {
    if (!*delayed_[i].life) {
      delayed_.erase(delayed_.begin() + i);
    } else if (delayed_[i].due <= clock_->gameTime()) {
      Object* o = delayed_[i].object;
      // Erased before the destroy, because a hook may add to delayed_ and move its elements. The
      // next entry slides into place i, so i is not advanced.
      delayed_.erase(delayed_.begin() + i);
      destroyNow(o);
    } else {
      ++i;
    }
  }
  std::vector<Component*> components;
  components.swap(componentDestroyQueue_);
  for (Component* c : components) {
    if (c->destroyed_) continue;
    Object& o = c->object();
    ++dispatchDepth_;
    stopRoutines(*c);
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      detail::callHook(*c, "onDisable", [&] { c->onDisable(); });
    }
    if (c->awoken_) detail::callHook(*c, "onDestroy", [&] { c->onDestroy(); });
    --dispatchDepth_;
    c->destroyed_ = true;
    *c->life_ = false;
    if (!c->started_) std::erase(pendingStart_, c);
    auto it = std::find_if(o.components_.begin(), o.components_.end(),
                           [&](const auto& p) { return p.get() == c; });
    if (it != o.components_.end()) {
      // The component is kept rather than freed, so pointers to it held elsewhere do not dangle
      // yet.
      deadComponents_.push_back(std::move(*it));
      o.components_.erase(it);
      markSceneChanged();
    }
  }
  while (!destroyQueue_.empty()) {
    std::vector<Object*> objects;
    objects.swap(destroyQueue_);
    // When a parent and its child are both queued, whichever comes second is still handled
    // correctly: a child already destroyed with its parent is passed over.
    for (Object* o : objects) destroyNow(o);
  }
}

// ---- finds ----

Object* Engine::findByName(std::string_view name) const {
  for (const auto& r : roots_)
    if (Object* f = findFirst(*r, [&](const Object& o) { return o.name() == name; })) return f;
  return nullptr;
}

Object* Engine::findWithTag(std::string_view tag) const {
  for (const auto& r : roots_)
    if (Object* f = findFirst(*r, [&](const Object& o) { return o.tag() == tag; })) return f;
  return nullptr;
}

std::vector<Object*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (const auto& r : roots_)
    findAll(
        *r, [&](const Object& o) { return o.tag() == tag; }, out);
  return out;
}

std::vector<Object*> Engine::roots() const {
  std::vector<Object*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

void Engine::setClock(std::unique_ptr<Clock> clock) {
  // A null clock is ignored and the current one stays.
  if (clock) clock_ = std::move(clock);
}

// Appends to frameList_ without emptying it, so several trees can be gathered in turn.
void Engine::collectActive(Object& o) { collectComponents(o, false, frameList_); }

}  // namespace tivrel
