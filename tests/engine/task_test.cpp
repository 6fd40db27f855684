// Tasks and promises: completion on worker threads, continuations on the main-thread queue,
// and task coroutines that await each other.
#include "platform/task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tivrel {
namespace {

// Drains the main-thread queue until the task is done (workers finish on their own).
template <class T>
void drainUntil(const Task<T>& task) {
  // Task coroutines continue on the main-thread queue, so waiting without draining would never see
  // them finish.
  while (!task.done()) {
    mainthread::drain();
    std::this_thread::yield();
  }
  // The task may become done after the last drain in the loop; this one runs the callbacks still
  // queued at that point.
  mainthread::drain();
}

TEST(TaskTest, RunInBackgroundCompletesWithValueResultOrThrownMessage) {
  mainthread::adoptCurrentThread();
  Task<int> value = runInBackground([] { return 6 * 7; });
  // A job that returns a Result gives a plain Task<int>, so its error becomes the task's own error
  // and is not wrapped a second time.
  Task<int> failed = runInBackground([]() -> Result<int> { return Error{"no word"}; });
  // An exception does not escape the worker; its text becomes the error message of the task.
  Task<int> thrown = runInBackground([]() -> int { throw std::runtime_error("disk gone"); });
  for (auto* t : {&value, &failed, &thrown}) drainUntil(*t);
  EXPECT_EQ(value.result().value(), 42);
  EXPECT_EQ(failed.result().error().message, "no word");
  EXPECT_EQ(thrown.result().error().message, "disk gone");
}

TEST(TaskTest, WaitingForIdleWorkersSeesQueuedAndRunningJobsThrough) {
  std::atomic<int> finished = 0;
  std::atomic<bool> release = false;
  for (int i = 0; i < 6; ++i)  // more jobs than worker threads, so some wait in the queue
    workers::submit([&] {
      while (!release) std::this_thread::yield();
      ++finished;
    });
  // Every job spins until released, so this wait can only time out.
  EXPECT_FALSE(workers::waitIdle(std::chrono::milliseconds(20))) << "jobs are still held";
  release = true;
  // Must succeed before the test returns, as the jobs refer to its local variables.
  EXPECT_TRUE(workers::waitIdle(std::chrono::seconds(10)));
  EXPECT_EQ(finished, 6);
}

TEST(TaskTest, ThenRunsOnTheMainThreadAtTheNextDrain) {
  mainthread::adoptCurrentThread();
  Promise<std::string> p;
  bool onMain = false;
  std::string seen;
  p.task().then([&](const Result<std::string>& r) {
    onMain = mainthread::isMainThread();
    seen = r.value();
  });
  // The copied promise shares its state with the original, so resolving it here completes the task
  // taken above. The join ensures that the value is set before the next check; an empty string
  // there means that the callback was queued and not run by the worker.
  std::thread([p] { p.resolve(std::string("done")); }).join();
  EXPECT_TRUE(seen.empty());
  mainthread::drain();
  EXPECT_EQ(seen, "done");
  EXPECT_TRUE(onMain);
}

// Takes the task by value, so the coroutine keeps its own handle while it is suspended. An error
// is passed on without doubling anything.
Task<int> doubled(Task<int> input) {
  Result<int> r = co_await input;
  if (!r) co_return r.error();
  co_return r.value() * 2;
}

Task<std::string> chain(Promise<int> source) {
  Result<int> r = co_await doubled(source.task());
  // Turns an error into ordinary text, so this task succeeds either way and the test can read
  // value() in both cases: 21 becomes "42", and "offline" becomes "failed: offline".
  co_return r ? std::to_string(r.value()) : "failed: " + r.error().message;
}

TEST(TaskTest, CoroutineTasksChainThroughTheQueue) {
  mainthread::adoptCurrentThread();
  struct Case {
    bool ok;
    std::string expected;
  };
  for (const Case& c : {Case{true, "42"}, Case{false, "failed: offline"}}) {
    Promise<int> source;
    Task<std::string> result = chain(source);
    EXPECT_FALSE(result.done());
    if (c.ok)
      source.resolve(21);
    else
      source.reject("offline");
    // Settling the source is not enough: both coroutines resume through the queue, which has to be
    // drained until the outer one is done.
    drainUntil(result);
    EXPECT_EQ(result.result().value(), c.expected);
  }
}

}  // namespace
}  // namespace tivrel
