// The frame loop's waits, on a virtual clock and a scripted waiter: no frames while nothing is
// due, posted work wakes it at once, timers wake it when they are due.
#include "platform/engine/frame_loop.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/motion.h"
#include "tests/engine/engine_fixture.h"

namespace tivrel::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Time passes only in waits; each wait is recorded. An unlimited wait runs the next scripted
// outside event, or quits when none is left.
struct ScriptedWaiter : FrameWaiter {
  explicit ScriptedWaiter(Engine& e) : engine(e) {}
  double now() override { return t; }
  void waitUntil(std::optional<double> until) override {
    waits.push_back(until ? std::optional<double>(*until - t) : std::nullopt);
    if (until) {
      t = *until;
    } else if (!outside.empty()) {
      auto next = std::move(outside.front());
      outside.erase(outside.begin());
      next();
    } else {
      engine.requestQuit();
    }
    if (waits.size() > 1000) engine.requestQuit();
  }
  Engine& engine;
  double t = 0;
  std::vector<std::optional<double>> waits;
  std::vector<std::function<void()>> outside;
};

struct Counter : Component {
  std::vector<std::string>* log = nullptr;
  double wakeEvery = 0;
  void update() override {
    log->push_back("update");
    if (wakeEvery > 0) Engine::current().wakeWithin(wakeEvery);
  }
};

Routine sleepThenQuit(double seconds, double* resumedAt) {
  co_await waitSeconds(seconds);
  *resumedAt = Engine::current().clock().gameTime();
  Engine::current().requestQuit();
}

Routine framesThenQuit(int frames) {
  for (int i = 0; i < frames; ++i) co_await nextFrame();
  Engine::current().requestQuit();
}

class FrameLoopTest : public ::testing::Test {
 protected:
  FrameLoopTest() : engine(std::make_unique<VirtualClock>(kFrame)), waiter(engine) {
    counter = engine.createObject("C")->addComponent<Counter>();
    counter->log = &log;
  }
  long long frames() const { return engine.clock().frameCount(); }

  Engine engine;
  ScriptedWaiter waiter;
  std::vector<std::string> log;
  Counter* counter = nullptr;
};

TEST_F(FrameLoopTest, IdleGameWaitsWithoutLimitAfterSettling) {
  runFrameLoop(engine, waiter, kFrame);
  // The first frame starts the scene, one more sees that nothing else moves; then it waits.
  EXPECT_LE(frames(), 2);
  ASSERT_FALSE(waiter.waits.empty());
  EXPECT_EQ(waiter.waits.back(), std::nullopt);
}

TEST_F(FrameLoopTest, PostedWorkWakesTheLoopAndRunsBeforeTheNextUpdate) {
  std::mutex m;
  std::condition_variable cv;
  bool woken = false;
  mainthread::setWakeUp([&] {
    std::lock_guard lock(m);
    woken = true;
    cv.notify_all();
  });
  waiter.outside.push_back([&] {
    log.push_back("waiting");
    std::thread([&] { mainthread::post([&] { log.push_back("posted"); }); }).join();
    std::unique_lock lock(m);
    EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return woken; }));
  });
  runFrameLoop(engine, waiter, kFrame);
  mainthread::setWakeUp(nullptr);
  const auto waiting = std::find(log.begin(), log.end(), "waiting");
  ASSERT_NE(waiting, log.end());
  ASSERT_GE(log.end() - waiting, 3);
  EXPECT_EQ(*(waiting + 1), "posted");
  EXPECT_EQ(*(waiting + 2), "update");
  // After the posted work's frame and one that sees it settled, the loop waits again.
  EXPECT_EQ(waiter.waits.back(), std::nullopt);
}

TEST_F(FrameLoopTest, SecondsWaitWakesTheLoopWhenDue) {
  double resumedAt = -1;
  counter->startRoutine(sleepThenQuit(2.5, &resumedAt));
  runFrameLoop(engine, waiter, kFrame);
  EXPECT_GE(resumedAt, 2.5);
  EXPECT_LE(resumedAt, 2.5 + 3 * kFrame);
  EXPECT_LE(frames(), 5);
  ASSERT_GE(waiter.waits.size(), 1u);
  const auto longest = *std::max_element(waiter.waits.begin(), waiter.waits.end());
  EXPECT_GT(longest.value_or(0), 2.0);
}

TEST_F(FrameLoopTest, RoutineWaitingFramesKeepsTheFrameRate) {
  counter->startRoutine(framesThenQuit(30));
  runFrameLoop(engine, waiter, kFrame);
  EXPECT_GE(frames(), 30);
  for (const auto& w : waiter.waits) EXPECT_NEAR(w.value_or(-1), kFrame, 1e-9);
}

TEST_F(FrameLoopTest, AnAnimationAsksForFramesWhileItRunsAndTheLoopWaitsAgainAfter) {
  std::vector<float> steps;
  counter->startRoutine(motion::tween(0.5, [&](float t) { steps.push_back(t); }));
  EXPECT_EQ(motion::running(), 1);
  runFrameLoop(engine, waiter, kFrame);
  ASSERT_GE(steps.size(), 10u) << "a step each frame for half a second";
  EXPECT_EQ(steps.front(), 0.0f);
  EXPECT_EQ(steps.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
  EXPECT_EQ(motion::running(), 0);
  ASSERT_GE(waiter.waits.size(), 2u);
  EXPECT_EQ(waiter.waits.back(), std::nullopt) << "nothing moves any more";
  for (size_t i = 0; i + 3 < waiter.waits.size(); ++i)
    EXPECT_NEAR(waiter.waits[i].value_or(-1), kFrame, 1e-9) << i;
}

TEST_F(FrameLoopTest, AnAnimationEndedEarlyStillShowsItsEnd) {
  float last = -1;
  const RoutineHandle h = counter->startRoutine(motion::tween(1, [&](float t) { last = t; }));
  engine.step();
  engine.step();
  EXPECT_LT(last, 1.0f);
  counter->stopRoutine(h);
  EXPECT_EQ(last, 1.0f);
  EXPECT_EQ(motion::running(), 0);
}

struct Stopper : Component {
  std::function<bool()> done;
  void update() override {
    if (done()) Engine::current().requestQuit();
  }
};

TEST_F(FrameLoopTest, ComponentWakeSetsTheWaits) {
  counter->wakeEvery = 1.0;
  engine.createObject("S")->addComponent<Stopper>()->done = [&] { return waiter.t >= 3.0; };
  runFrameLoop(engine, waiter, kFrame);
  int oneSecond = 0;
  for (const auto& w : waiter.waits)
    if (w && std::abs(*w - 1.0) < 1e-6) ++oneSecond;
  EXPECT_GE(oneSecond, 2);
  EXPECT_LE(frames(), 8);
}

// A wait the loop reports counts in full in game time; an unreported stall of the same length
// is cut to a third of a second, as before.
TEST(RealClockWaits, ReportedWaitsCountInFullAndStallsAreCut) {
  auto clock = makeRealClock();
  clock->beginFrame();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  clock->waited(0.5);
  clock->beginFrame();
  EXPECT_GE(clock->gameTime(), 0.49);
  const double afterWait = clock->gameTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  clock->beginFrame();
  EXPECT_LE(clock->gameTime() - afterWait, 1.0 / 3.0 + 1e-9);
}

}  // namespace
}  // namespace tivrel::test
