// The routine scheduler: each routine's innermost frame is resumed when its wait is over.
// Waits other than end-of-frame resume no earlier than the next frame; an end-of-frame wait
// resumes in the first end-of-frame step that starts after it.
#include <algorithm>

#include "platform/engine/engine_core.h"
#include "platform/engine/routine_record.h"
#include "platform/log.h"

namespace tivrel {

namespace {
// An exception_ptr can only be inspected by throwing it again and catching it by type.
std::string errorText(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown error";
  }
}
}  // namespace

// Takes ownership of the coroutine and runs it at once up to its first wait. An empty routine
// gives an empty handle; one that finishes at once gives a handle that no longer counts as
// running.
RoutineHandle Engine::startRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  auto rec = std::make_unique<RoutineRecord>();
  rec->id = nextRoutineId_++;
  rec->owner = &owner;
  rec->root = h;
  rec->state.current = h;
  // The promise points into the record, so the record must keep its address. routines_ holds
  // unique_ptrs for that reason: growing the vector moves the pointers, not the records.
  h.promise().state = &rec->state;
  RoutineRecord& r = *rec;
  routines_.push_back(std::move(rec));
  ++owner.routineCount_;
  resumeRoutine(r);
  return {r.id};
}

void Engine::resumeRoutine(RoutineRecord& r) {
  changedInFrame_ = true;
  r.running = true;
  // Cleared so that, after the resume, it shows whether the body asked for a new wait. If it did
  // not, the routine waits for the next frame.
  r.state.waitChanged = false;
  ++dispatchDepth_;
  r.state.current.resume();
  --dispatchDepth_;
  r.running = false;
  bool done = r.root.done();
  if (done && r.root.promise().error && !r.ended)
    log::error("Routine on \"" + r.owner->object().path() +
               "\" ended by an error: " + errorText(r.root.promise().error));
  // A routine stopped while running was only marked as ended, since an executing coroutine must
  // not be destroyed; its frame goes here. That stop already lowered the owner's count, so it is
  // lowered here only for a normal finish.
  if (done || r.ended) {
    if (!r.ended) --r.owner->routineCount_;
    r.ended = true;
    r.root.destroy();
    r.root = {};
    return;
  }
  // These stamps keep a routine from resuming twice in one pass. If the update pass is epoch 7 and
  // a routine then waits for end of frame, pass 8 resumes it (7 < 8). If it waits for end of frame
  // again, it is stamped 8 and resumes in pass 10, in the next frame.
  r.frame = clock_->frameCount();
  r.epoch = routineEpoch_;
  if (!r.state.waitChanged) r.state.wait = {detail::WaitKind::NextFrame, 0, {}};
  if (r.state.wait.kind == detail::WaitKind::Seconds)
    r.deadline = clock_->gameTime() + r.state.wait.seconds;
}

void Engine::stopRoutines(Component& owner) {
  if (owner.routineCount_ == 0) return;
  for (size_t i = 0; i < routines_.size() && owner.routineCount_ > 0; ++i)
    if (routines_[i]->owner == &owner && !routines_[i]->ended)
      stopRoutine(owner, {routines_[i]->id});
}

void Engine::stopRoutine(Component& owner, RoutineHandle h) {
  for (auto& r : routines_) {
    if (r->id != h.id || r->owner != &owner || r->ended) continue;
    r->ended = true;
    --owner.routineCount_;
    // A routine that stops itself is still on the call stack, so resumeRoutine destroys its frame
    // once control returns there.
    if (!r->running) {
      r->root.destroy();
      r->root = {};
    }
    return;
  }
}

bool Engine::routineRunning(RoutineHandle h) const {
  return std::any_of(routines_.begin(), routines_.end(),
                     [&](const auto& r) { return r->id == h.id && !r->ended; });
}

void Engine::runRoutines(bool endOfFrame) {
  std::uint64_t epoch = ++routineEpoch_;
  long long frame = clock_->frameCount();
  double now = clock_->gameTime();
  // The count is fixed before the loop. Routines started during this pass have already run to
  // their first wait and are looked at from the next pass on. Indexing stays valid when routines_
  // grows.
  size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineRecord& r = *routines_[i];
    if (r.ended || r.running || !r.root) continue;
    const detail::RoutineWait& w = r.state.wait;
    bool ready = false;
    if (endOfFrame) {
      ready = w.kind == detail::WaitKind::EndOfFrame && r.epoch < epoch;
    } else if (w.kind != detail::WaitKind::EndOfFrame && r.frame < frame) {
      switch (w.kind) {
        case detail::WaitKind::Seconds:
          ready = now >= r.deadline;
          break;
        case detail::WaitKind::Until:
          try {
            // A missing condition counts as met. One that throws a standard exception ends the
            // routine, and ready stays false.
            ready = !w.until || w.until();
          } catch (const std::exception& e) {
            log::error("Routine on \"" + r.owner->object().path() +
                       "\" ended by an error: " + e.what());
            stopRoutine(*r.owner, {r.id});
          }
          break;
        default:
          ready = true;
      }
    }
    // The condition may have stopped the routine, so ended is checked again.
    if (ready && !r.ended) resumeRoutine(r);
  }
}

void Engine::pruneRoutines() {
  // A record still marked running is in use by a resumeRoutine call further up the stack and must
  // stay.
  std::erase_if(routines_, [](const auto& r) { return r->ended && !r->running; });
}

}  // namespace tivrel
