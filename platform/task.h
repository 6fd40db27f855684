#pragma once
// Tasks: asynchronous results that complete once with a value or an error. Whoever waits on
// a task (a continuation, an awaiting coroutine) is resumed on the main thread, through the
// one queue that the frame loop drains. Worker threads only complete tasks and post.
#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tivrel {

/// The error of a failed step, with the reason its source gave.
struct Error {
  std::string message;
};

/// A value or an error.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}
  /// True when this holds a value.
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  /// The value; only when ok().
  const T& value() const& { return std::get<0>(v_); }
  T& value() & { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  /// The error; only when !ok().
  const Error& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

/// Success without a value, or an error.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}
  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *error_; }

 private:
  std::optional<Error> error_;
};

/// The main-thread queue.
namespace mainthread {
/// Queues a function to run on the main thread at the next drain, waking the frame loop.
/// Safe from any thread.
void post(std::function<void()> fn);
/// Runs what is queued (including what those functions queue, up to a bound); main thread only.
/// Returns how many functions ran.
size_t drain();
/// True while work waits in the queue.
bool pending();
/// Sets what a post into an empty queue calls (from the posting thread) to wake a waiting
/// frame loop; none: nothing.
void setWakeUp(std::function<void()> wake);
/// Marks the calling thread as the main thread.
void adoptCurrentThread();
/// True on the main thread.
bool isMainThread();
}  // namespace mainthread

/// Worker threads for blocking work (HTTP, disk, dialogs).
namespace workers {
/// Runs fn on a worker thread.
void submit(std::function<void()> fn);
/// Waits up to `limit` until no job is queued or running; true when none is.
bool waitIdle(std::chrono::milliseconds limit);
}  // namespace workers

namespace detail {
template <class T>
struct TaskState {
  std::mutex mutex;
  std::optional<Result<T>> result;
  std::vector<std::function<void()>> waiters;

  bool done() {
    std::lock_guard lock(mutex);
    return result.has_value();
  }
  void complete(Result<T> r) {
    std::vector<std::function<void()>> run;
    {
      std::lock_guard lock(mutex);
      if (result) return;
      result.emplace(std::move(r));
      run.swap(waiters);
    }
    for (auto& w : run) mainthread::post(std::move(w));
  }
  // Runs fn on the main thread once the task is done (at the next drain).
  void onDone(std::function<void()> fn) {
    {
      std::lock_guard lock(mutex);
      if (!result) {
        waiters.push_back(std::move(fn));
        return;
      }
    }
    mainthread::post(std::move(fn));
  }
};

template <class T, class Derived>
struct TaskPromiseBase;
}  // namespace detail

template <class T>
class Task;

/// The producing side of a task; safe to complete from any thread, once.
template <class T>
class Promise {
 public:
  Promise() : state_(std::make_shared<detail::TaskState<T>>()) {}
  Task<T> task() const;
  template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
  void resolve(U value) const {
    state_->complete(Result<T>(std::move(value)));
  }
  template <class U = T, class = std::enable_if_t<std::is_void_v<U>>>
  void resolve() const {
    state_->complete(Result<void>());
  }
  void reject(std::string message) const { state_->complete(Result<T>(Error{std::move(message)})); }
  void complete(Result<T> r) const { state_->complete(std::move(r)); }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

/// An asynchronous result. Also a coroutine type: a function returning Task<T> may
/// `co_await` other tasks (each resumes on the main thread) and `co_return` a value or an
/// Error. An exception escaping such a coroutine becomes the task's error.
template <class T>
class [[nodiscard]] Task {
 public:
  struct promise_type;

  /// A task already completed with this result.
  static Task fromResult(Result<T> r) {
    Promise<T> p;
    p.complete(std::move(r));
    return p.task();
  }
  static Task fromError(std::string message) {
    return fromResult(Result<T>(Error{std::move(message)}));
  }

  /// True once the task has a result.
  bool done() const { return state_ && state_->done(); }
  /// The result; only when done().
  const Result<T>& result() const { return *state_->result; }
  /// Calls fn with the result on the main thread once the task is done.
  void then(std::function<void(const Result<T>&)> fn) const {
    auto s = state_;
    s->onDone([s, fn = std::move(fn)] { fn(*s->result); });
  }

  // Awaiting a task yields its Result; the awaiting coroutine resumes on the main thread.
  bool await_ready() const { return false; }
  void await_suspend(std::coroutine_handle<> h) const {
    state_->onDone([h] { h.resume(); });
  }
  Result<T> await_resume() const { return *state_->result; }

  explicit Task(std::shared_ptr<detail::TaskState<T>> s) : state_(std::move(s)) {}

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

template <class T>
Task<T> Promise<T>::task() const {
  return Task<T>(state_);
}

namespace detail {
template <class T>
struct TaskPromiseCommon {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  Task<T> get_return_object() { return Task<T>(state); }
  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept {
    try {
      throw;
    } catch (const std::exception& e) {
      state->complete(Result<T>(Error{e.what()}));
    } catch (...) {
      state->complete(Result<T>(Error{"unknown error"}));
    }
  }
};
}  // namespace detail

template <class T>
struct Task<T>::promise_type : detail::TaskPromiseCommon<T> {
  void return_value(Result<T> r) { this->state->complete(std::move(r)); }
};

template <>
struct Task<void>::promise_type : detail::TaskPromiseCommon<void> {
  void return_void() { this->state->complete(Result<void>()); }
};

namespace detail {
template <class R>
struct ResultValue {
  using type = R;
};
template <class T>
struct ResultValue<Result<T>> {
  using type = T;
};
}  // namespace detail

/// Runs fn on a worker thread; the task completes with what it returns (a value, a Result,
/// or nothing) or with the message of an exception it throws.
template <class F>
auto runInBackground(F fn) -> Task<typename detail::ResultValue<std::invoke_result_t<F>>::type> {
  using R = std::invoke_result_t<F>;
  using T = typename detail::ResultValue<R>::type;
  Promise<T> p;
  workers::submit([p, fn = std::move(fn)]() mutable {
    try {
      if constexpr (std::is_void_v<R>) {
        fn();
        p.resolve();
      } else if constexpr (std::is_same_v<R, Result<T>>) {
        p.complete(fn());
      } else {
        p.resolve(fn());
      }
    } catch (const std::exception& e) {
      p.reject(e.what());
    } catch (...) {
      p.reject("unknown error");
    }
  });
  return p.task();
}

}  // namespace tivrel
