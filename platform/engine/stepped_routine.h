#pragma once
// The stepped routine coroutine type and its waits. The engine's scheduler resumes a routine
// once a frame, at the end of a frame, after seconds of game time, or when a condition or a
// task is done; a nested routine runs to its end inside the routine that awaits it.
#include <coroutine>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/task.h"

namespace tivrel {

namespace detail {
/// What a suspended routine waits for.
enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, Until };

/// A wait as the routine asked for it; the scheduler turns seconds into a deadline.
struct RoutineWait {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
  std::function<bool()> until;
};

/// Shared by a routine and the routines nested in it: the frame to resume and its wait.
struct RoutineState {
  std::coroutine_handle<> current;
  RoutineWait wait;
  bool waitChanged = false;
};

template <class T>
struct IsTask : std::false_type {};
template <class T>
struct IsTask<Task<T>> : std::true_type {};
}  // namespace detail

/// A stepped routine: created suspended, move-only, runs once Component::startRoutine takes
/// it (or a running routine awaits it).
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  /// True once the routine has run to its end (or holds nothing).
  bool finished() const { return !handle_ || handle_.done(); }
  /// Hands the coroutine over to the scheduler, which then owns it.
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it to its end; an exception in it is rethrown in the awaiter.
  bool await_ready() const noexcept { return finished(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept;
  void await_resume() const;

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
/// Suspends on one of the engine's waits.
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    RoutineState* s = h.promise().state;
    s->current = h;
    s->wait = std::move(wait);
    s->waitChanged = true;
  }
  void await_resume() const noexcept {}
};

/// Waits for a task by checking it once a frame; yields its result.
template <class T>
struct TaskPoll {
  Task<T> task;
  bool await_ready() const { return task.done(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    WaitAwaiter{RoutineWait{WaitKind::Until, 0, [t = task] { return t.done(); }}}.await_suspend(h);
  }
  Result<T> await_resume() const { return task.result(); }
};
}  // namespace detail

struct Routine::promise_type {
  detail::RoutineState* state = nullptr;
  std::coroutine_handle<> parent;
  std::exception_ptr error;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
      if (auto p = h.promise().parent) return p;
      return std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }

  template <class T>
  detail::TaskPoll<T> await_transform(const Task<T>& task) {
    return {task};
  }
  template <class A>
  requires(!detail::IsTask<std::remove_cvref_t<A>>::value) A && await_transform(A&& awaitable) {
    return std::forward<A>(awaitable);
  }
};

template <class P>
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<P> parent) noexcept {
  handle_.promise().state = parent.promise().state;
  handle_.promise().parent = parent;
  return handle_;
}

inline void Routine::await_resume() const {
  if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

/// Resumes on the next frame's routine step.
inline detail::WaitAwaiter nextFrame() { return {{detail::WaitKind::NextFrame, 0, {}}}; }
/// Resumes at the end of this frame, after render.
inline detail::WaitAwaiter endOfFrame() { return {{detail::WaitKind::EndOfFrame, 0, {}}}; }
/// Resumes after this many seconds of game time (0 or less: the next frame).
inline detail::WaitAwaiter waitSeconds(double seconds) {
  return {{detail::WaitKind::Seconds, seconds, {}}};
}
/// Resumes on the first frame where the condition holds (checked once a frame).
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
  return {{detail::WaitKind::Until, 0, std::move(condition)}};
}

/// Identifies a started routine so that it can be stopped.
struct RoutineHandle {
  unsigned long long id = 0;
};

}  // namespace tivrel
