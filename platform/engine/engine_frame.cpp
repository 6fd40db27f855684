// The frame loop and the app events.
#include <algorithm>

#include "platform/engine/engine_core.h"
#include "platform/engine/hook_call.h"
#include "platform/engine/routine_record.h"
#include "platform/task.h"

namespace tivrel {

// Each stage is followed by runPendingStarts, so a component enabled by a hook or routine gets its
// start within the same frame where possible.
void Engine::step() {
  phase_ = Phase::Early;
  // From here until the input stage returns, the sendApp functions queue their events instead of
  // walking the tree in the middle of a drain or an input dispatch.
  appEventsOpen_ = false;
  clock_->beginFrame();
  const std::uint64_t changesBefore = sceneChangeCount();
  // Wake requests last one frame. A component that still needs one must call wakeWithin again
  // during this frame.
  wakeAt_.reset();
  changedInFrame_ = mainthread::drain() > 0;
  if (stages_) stages_->input(*this);
  appEventsOpen_ = true;
  while (!appEvents_.empty()) {
    auto events = std::move(appEvents_);
    appEvents_.clear();
    for (auto& e : events) e();
  }
  runPendingStarts();

  phase_ = Phase::Update;
  // The list is gathered before the first update, and the checks are repeated right before each
  // call, because an earlier update may have destroyed, disabled or hidden a later component.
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
  // The request is taken out before the load runs. If an awake in the new scene calls loadScene,
  // that new request survives and is applied at the end of the next frame.
  if (pendingScene_) {
    std::string name = std::move(*pendingScene_);
    pendingScene_.reset();
    applySceneLoad(name);
  }
  pruneRoutines();
  phase_ = Phase::Idle;
  // Destroyed objects and components are freed only here, when the stages are over and this frame
  // no longer follows pointers such as those in frameList_.
  graveyard_.clear();
  deadComponents_.clear();
  // Work done late in a frame (or a hook reacting to it) is seen in one more frame.
  changedInFrame_ = changedInFrame_ || sceneChangeCount() != changesBefore;
}

// The earliest request wins and negative seconds count as 0. At game time 10, requests for 5 and
// 0.5 seconds leave wakeAt_ at 10.5.
void Engine::wakeWithin(double seconds) {
  const double at = clock_->gameTime() + std::max(0.0, seconds);
  wakeAt_ = wakeAt_ ? std::min(*wakeAt_, at) : at;
}

// Takes the earliest of the wake request, routine deadlines and delayed destroys. At game time 20,
// a routine due at 22 and a destroy due at 21.5 give 1.5; something overdue gives 0.
std::optional<double> Engine::idleTime() const {
  if (changedInFrame_ || !pendingStart_.empty() || !appEvents_.empty() || pendingScene_ ||
      mainthread::pending())
    return 0.0;
  std::optional<double> at = wakeAt_;
  auto wakeBy = [&at](double due) { at = at ? std::min(*at, due) : due; };
  for (const auto& r : routines_) {
    if (r->ended || !r->root) continue;
    // Only a wait in seconds has a known end. The other kinds must be checked frame by frame, so
    // one of them keeps the loop at the full frame rate.
    if (r->state.wait.kind != detail::WaitKind::Seconds) return 0.0;
    wakeBy(r->deadline);
  }
  for (const DelayedDestroy& d : delayed_) wakeBy(d.due);
  if (!at) return std::nullopt;
  return std::max(0.0, *at - clock_->gameTime());
}

// Components are collected first and called afterwards, so a hook may change the tree. Inactive
// subtrees are skipped, but a disabled component on an active object still gets the event once it
// was awoken.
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
