// Hook order across a loaded scene, objects made during a frame, activation and enabling.
#include "tests/engine/engine_fixture.h"

namespace tivrel::test {
namespace {

using Events = std::vector<std::string>;

// Makes a child with a Recorder from inside its own update, once.
struct Spawner : Recorder {
  // Keeps the child to a single one: without it every later frame would add another, and the
  // second frame's expected events would no longer hold.
  bool spawned = false;
  void update() override {
    Recorder::update();
    if (spawned) return;
    spawned = true;
    // The child joins the tree while the frame's updates are still running. Its awake and onEnable
    // run inside addComponent, so they are recorded right after this object's own update.
    Engine::current().createObject("Spawned", &object())->addComponent<Recorder>();
  }
};

// Loading runs awake and then onEnable object by object, parents before children, while start
// waits for the next step. Hidden is inactive and gets no hook at all during the load.
TEST_F(EngineTest, SceneLoadRunsAwakeAndEnableForAllBeforeAnyStart) {
  writeScene("Two", R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder"}],
     "children": [{"name": "A1", "components": [{"type": "Recorder"}]},
                  {"name": "Hidden", "active": false, "components": [{"type": "Recorder"}]}]},
    {"name": "B", "components": [{"type": "Recorder"}]}]})");
  ASSERT_TRUE(engine.loadSceneNow("Two"));
  EXPECT_EQ(takeEvents(),
            (Events{"A.awake", "A.onEnable", "A1.awake", "A1.onEnable", "B.awake", "B.onEnable"}));
  engine.step();
  EXPECT_EQ(takeEvents(),
            (Events{"A.start", "A1.start", "B.start", "A.update", "A1.update", "B.update"}));
  // Child 0 is A1, so child 1 is Hidden. Its delayed awake and onEnable run inside setActive
  // itself, before any step. In the next frame its start comes ahead of every update, but its
  // update takes its place in tree order, between A1 and B.
  engine.findByName("A")->child(1)->setActive(true);
  EXPECT_EQ(takeEvents(), (Events{"Hidden.awake", "Hidden.onEnable"}));
  engine.step();
  EXPECT_EQ(takeEvents(),
            (Events{"Hidden.start", "A.update", "A1.update", "Hidden.update", "B.update"}));
}

// The new component gets its start in the frame that made it but no update; its first update
// belongs to the next frame.
TEST_F(EngineTest, ObjectMadeDuringUpdateIsStartedBeforeTheFrameEnds) {
  engine.createObject("Root")->addComponent<Spawner>();
  engine.step();
  EXPECT_EQ(takeEvents(), (Events{"Root.awake", "Root.onEnable", "Root.start", "Root.update",
                                  "Spawned.awake", "Spawned.onEnable", "Spawned.start"}));
  engine.step();
  EXPECT_EQ(takeEvents(), (Events{"Root.update", "Spawned.update"}));
}

TEST_F(EngineTest, DisablingAndHidingStopUpdatesAndCallOnDisable) {
  Object* o = engine.createObject("O");
  auto* r = o->addComponent<Recorder>();
  engine.step();
  // Drops the awake, onEnable, start and update events of the setup, so that each case sees just
  // its own.
  takeEvents();
  struct Case {
    std::function<void()> change;
    Events during;
    Events nextFrame;
  };
  std::vector<Case> cases = {
      {[&] { r->setEnabled(false); }, {"O.onDisable"}, {}},
      {[&] { r->setEnabled(true); }, {"O.onEnable"}, {"O.update"}},
      {[&] { o->setActive(false); }, {"O.onDisable"}, {}},
      {[&] { o->setActive(true); }, {"O.onEnable"}, {"O.update"}},
  };
  // The cases depend on their order: each one undoes or builds on the state left by the one
  // before, on the same object. The hook must be recorded by the change itself, and the step
  // afterwards shows whether updates go on.
  for (size_t i = 0; i < cases.size(); ++i) {
    cases[i].change();
    EXPECT_EQ(takeEvents(), cases[i].during) << "case " << i;
    engine.step();
    EXPECT_EQ(takeEvents(), cases[i].nextFrame) << "case " << i;
  }
}

TEST_F(EngineTest, AppEventsReachActiveComponentsInTreeOrder) {
  Object* a = engine.createObject("A");
  a->addComponent<Recorder>();
  engine.createObject("A1", a)->addComponent<Recorder>();
  engine.createObject("Off")->addComponent<Recorder>();
  engine.findByName("Off")->setActive(false);
  engine.createObject("B")->addComponent<Recorder>();
  // Also discards the onDisable that hiding Off has just recorded.
  takeEvents();
  engine.sendAppPause(true);
  EXPECT_EQ(takeEvents(), (Events{"A.onAppPause", "A1.onAppPause", "B.onAppPause"}));
}

TEST_F(EngineTest, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  struct Thrower : Component {
    void update() override { throw std::runtime_error("boom"); }
  };
  ErrorCapture capture;
  auto& errors = capture.lines;
  engine.createObject("T")->addComponent<Thrower>();
  // Made after the throwing object, so its update comes later in the same frame. Seeing R.update
  // as the last event proves that the loop went on past the exception.
  engine.createObject("R")->addComponent<Recorder>();
  engine.step();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
  EXPECT_EQ(takeEvents().back(), "R.update");
}

}  // namespace
}  // namespace tivrel::test
