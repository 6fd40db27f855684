// Routine timing against the frame loop on a virtual clock (0.1 s a frame).
#include <atomic>

#include "tests/engine/engine_fixture.h"

namespace tivrel::test {
namespace {

// Records the frame (and stage) at which each step of a routine ran.
struct Host : Component {
  // Entries look like "next@2", so one comparison checks both the order of the steps and the frame
  // of each.
  std::vector<std::string> log;
  void mark(const std::string& what) {
    log.push_back(what + "@" + std::to_string(Engine::current().clock().frameCount()));
  }
};

// Render stage that notes its turn in the host's log.
struct MarkingStages : FrameStages {
  // Must be set before the first frame is stepped, since render uses it without a check.
  Host* host = nullptr;
  void input(Engine&) override {}
  void layout(Engine&) override {}
  // The mark separates steps that ran before drawing from those that ran after it within the same
  // frame number.
  void render(Engine&) override { host->mark("render"); }
};

// The part up to the first wait runs inside startRoutine, which is why "begin" carries the frame
// that had already ended.
Routine waits(Host* h) {
  h->mark("begin");
  co_await nextFrame();
  h->mark("next");
  co_await endOfFrame();
  h->mark("end");
  co_await waitSeconds(0.25);
  h->mark("seconds");
  // A wait of zero still gives up the turn and resumes one frame later, not in the frame that
  // asked.
  co_await waitSeconds(0);
  h->mark("zero");
}

TEST_F(EngineTest, WaitsResumeAtTheirFrames) {
  auto* h = engine.createObject("H")->addComponent<Host>();
  MarkingStages stages;
  stages.host = h;
  engine.setFrameStages(&stages);
  engine.step();  // frame 1
  h->startRoutine(waits(h));
  // Steps frames 2 to 7. The last one has only a render mark, which shows that the routine has
  // nothing left to run.
  for (int i = 0; i < 6; ++i) engine.step();
  // Started after frame 1; nextFrame -> 2; endOfFrame after render of 2; 0.25 s from
  // frame 2 (t=0.2) is t>=0.45 -> frame 5; zero seconds -> frame 6.
  // Routines run before render in a frame; end-of-frame routines after it.
  EXPECT_EQ(h->log, (std::vector<std::string>{"render@1", "begin@1", "next@2", "render@2", "end@2",
                                              "render@3", "render@4", "seconds@5", "render@5",
                                              "zero@6", "render@6", "render@7"}));
}

Routine untilFlag(Host* h, const bool* flag) {
  // The condition reads through the pointer each time it is asked, so it sees the value the test
  // writes later.
  co_await waitUntil([flag] { return *flag; });
  h->mark("flag");
}

TEST_F(EngineTest, WaitUntilResumesOnTheFirstFrameItHolds) {
  auto* h = engine.createObject("H")->addComponent<Host>();
  bool flag = false;
  // Frames 1 and 2 find the flag false and log nothing; it is set before the third step, hence
  // "flag@3".
  h->startRoutine(untilFlag(h, &flag));
  engine.step();
  engine.step();
  EXPECT_TRUE(h->log.empty());
  flag = true;
  engine.step();
  EXPECT_EQ(h->log, (std::vector<std::string>{"flag@3"}));
}

Routine awaitTask(Host* h, Task<int> task, int* got) {
  // A failed task arrives as a Result without a value and is stored as -1, which differs from both
  // the initial 0 and the expected 42.
  Result<int> r = co_await task;
  *got = r.ok() ? r.value() : -1;
  h->mark("task");
}

TEST_F(EngineTest, AwaitingATaskCompletedByAWorkerYieldsItsValue) {
  auto* h = engine.createObject("H")->addComponent<Host>();
  // Holds the worker back, so the first step is certain to find the task unfinished whatever the
  // thread timing.
  std::atomic<bool> release{false};
  Task<int> task = runInBackground([&] {
    while (!release) std::this_thread::yield();
    return 42;
  });
  int got = 0;
  h->startRoutine(awaitTask(h, task, &got));
  engine.step();
  EXPECT_EQ(got, 0);
  release = true;
  while (!task.done()) std::this_thread::yield();
  // The task is known to be done by now, so a single step has to be enough to resume the routine
  // with its value.
  engine.step();
  EXPECT_EQ(got, 42);
}

Routine inner(Host* h) {
  h->mark("inner");
  co_await nextFrame();
  h->mark("innerDone");
}
Routine outer(Host* h) {
  // The inner routine starts at once, inside startRoutine, giving "inner@0". When it finishes in
  // frame 1 the outer one goes on in that same frame, without losing a frame to the handover.
  co_await inner(h);
  h->mark("outer");
}

TEST_F(EngineTest, NestedRoutineRunsToItsEndFirst) {
  auto* h = engine.createObject("H")->addComponent<Host>();
  h->startRoutine(outer(h));
  engine.step();
  EXPECT_EQ(h->log, (std::vector<std::string>{"inner@0", "innerDone@1", "outer@1"}));
}

Routine forever(Host* h, bool* destroyedLocal) {
  // Lives in the coroutine's own frame. The loop below has no exit, so the flag turns true only
  // when the suspended routine is destroyed.
  struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
  } guard{destroyedLocal};
  while (true) {
    h->mark("tick");
    co_await nextFrame();
  }
}

Routine failing(Host* h) {
  // Waiting first makes the exception come out of a step and not out of the startRoutine call.
  co_await nextFrame();
  h->mark("before");
  throw std::runtime_error("routine failed");
}

// Every way of ending the owner must also end its routine and destroy its locals. A routine stops
// as well when just its component is disabled or when a parent of its object is deactivated.
TEST_F(EngineTest, RoutineEndsWithItsOwner) {
  struct Case {
    const char* what;
    std::function<void(Engine&, Object*, Host*)> end;
    size_t ticksAfter;  // a deferred destroy lets the frame it was asked in run on
  };
  std::vector<Case> cases = {
      {"destroyed", [](Engine& e, Object* o, Host*) { e.destroy(o); }, 1},
      {"destroyed now", [](Engine& e, Object* o, Host*) { e.destroyNow(o); }, 0},
      {"component disabled", [](Engine&, Object*, Host* h) { h->setEnabled(false); }, 0},
      {"object deactivated", [](Engine&, Object* o, Host*) { o->setActive(false); }, 0},
      {"parent deactivated", [](Engine&, Object* o, Host*) { o->parent()->setActive(false); }, 0},
  };
  for (const auto& c : cases) {
    Object* parent = engine.createObject("P");
    Object* o = engine.createObject("H", parent);
    auto* h = o->addComponent<Host>();
    bool ended = false;
    h->startRoutine(forever(h, &ended));
    engine.step();
    size_t ticks = h->log.size();
    // One tick comes from startRoutine and one from the frame just stepped.
    EXPECT_EQ(ticks, 2u) << c.what;
    Ref<Host> ref(h);
    c.end(engine, o, h);
    engine.step();
    // The log belongs to the host, so it can be read only while the handle still finds the host
    // alive.
    if (ref) {
      EXPECT_EQ(h->log.size(), ticks + c.ticksAfter) << c.what;
    }
    engine.step();
    EXPECT_TRUE(ended) << c.what;
    // Removes what the case left behind, so the next one starts with an empty tree.
    engine.destroyNow(parent);
  }
}

TEST_F(EngineTest, AnExceptionEndsOnlyThatRoutine) {
  auto* h = engine.createObject("H")->addComponent<Host>();
  ErrorCapture capture;
  auto& errors = capture.lines;
  bool ended = false;
  h->startRoutine(failing(h));
  // Started after the failing routine. Its "tick@2" comes one frame after the exception of frame
  // 1, which shows that it is still being resumed.
  h->startRoutine(forever(h, &ended));
  engine.step();
  engine.step();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("routine failed"), std::string::npos);
  EXPECT_EQ(std::count(h->log.begin(), h->log.end(), "tick@2"), 1);
  EXPECT_FALSE(ended);
  engine.destroyNow(&h->object());
  // Read straight after the call with no step between, so destroyNow has to destroy the routine's
  // locals before it returns.
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace tivrel::test
