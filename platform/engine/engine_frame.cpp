// The frame loop and the app events.
#include "platform/engine/engine_core.h"
#include "platform/engine/hook_call.h"
#include "platform/task.h"

namespace tivrel {

void Engine::step() {
  phase_ = Phase::Early;
  appEventsOpen_ = false;
  clock_->beginFrame();
  mainthread::drain();
  if (stages_) stages_->input(*this);
  appEventsOpen_ = true;
  while (!appEvents_.empty()) {
    auto events = std::move(appEvents_);
    appEvents_.clear();
    for (auto& e : events) e();
  }
  runPendingStarts();

  phase_ = Phase::Update;
  frameList_.clear();
  for (const auto& r : roots_) collectActive(*r);
  ++dispatchDepth_;
  for (size_t i = 0; i < frameList_.size(); ++i) {
    Component* c = frameList_[i];
    if (c->destroyed_ || !c->started_ || !c->isActiveAndEnabled()) continue;
    detail::callHook(*c, "update", [&] { c->update(); });
  }
  --dispatchDepth_;
  runPendingStarts();

  phase_ = Phase::Routines;
  runRoutines(false);
  runPendingStarts();
  if (stages_) {
    stages_->layout(*this);
    stages_->render(*this);
  }

  phase_ = Phase::Late;
  runRoutines(true);
  runPendingStarts();
  flushDestroys();
  if (pendingScene_) {
    std::string name = std::move(*pendingScene_);
    pendingScene_.reset();
    applySceneLoad(name);
  }
  pruneRoutines();
  phase_ = Phase::Idle;
  graveyard_.clear();
  deadComponents_.clear();
}

void Engine::dispatchApp(const std::function<void(Component&)>& hook) {
  std::vector<Component*> list;
  for (const auto& r : roots_) {
    auto visit = [&](auto& self, Object& o) -> void {
      if (!o.activeSelf()) return;
      for (size_t i = 0; i < o.componentCount(); ++i) list.push_back(o.component(i));
      for (size_t i = 0; i < o.childCount(); ++i) self(self, *o.child(i));
    };
    visit(visit, *r);
  }
  ++dispatchDepth_;
  for (Component* c : list)
    if (!c->destroyed_ && c->awoken_) hook(*c);
  --dispatchDepth_;
}

namespace {
template <class F>
void sendOrQueue(bool queue, std::vector<std::function<void()>>& events, F&& send) {
  if (queue)
    events.push_back(std::forward<F>(send));
  else
    send();
}
}  // namespace

void Engine::sendAppPause(bool paused) {
  sendOrQueue(inFrame() && !appEventsOpen_, appEvents_, [this, paused] {
    dispatchApp([paused](Component& c) {
      detail::callHook(c, "onAppPause", [&] { c.onAppPause(paused); });
    });
  });
}

void Engine::sendAppFocus(bool focused) {
  sendOrQueue(inFrame() && !appEventsOpen_, appEvents_, [this, focused] {
    dispatchApp([focused](Component& c) {
      detail::callHook(c, "onAppFocus", [&] { c.onAppFocus(focused); });
    });
  });
}

void Engine::sendAppQuit() {
  sendOrQueue(inFrame() && !appEventsOpen_, appEvents_, [this] {
    dispatchApp([](Component& c) { detail::callHook(c, "onAppQuit", [&] { c.onAppQuit(); }); });
  });
}

}  // namespace tivrel
