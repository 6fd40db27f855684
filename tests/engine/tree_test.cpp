// Deferred and immediate destroys, handles, finds, searches and copies.
#include "tests/engine/engine_fixture.h"

namespace tivrel::test {
namespace {

using Events = std::vector<std::string>;

// A deferred destroy keeps the object in place for the rest of the frame; handles turn null and
// finds stop seeing it once the frame has ended.
TEST_F(EngineTest, DestroyWaitsForTheEndOfTheFrameThenHandlesReadNull) {
  Object* o = engine.createObject("Gone");
  o->addComponent<Recorder>();
  Ref<Object> ref(o);
  struct Destroyer : Component {
    Object* target = nullptr;
    bool stillThere = false;
    void update() override {
      Engine::current().destroy(target);
      // Looks the object up right after asking for its destruction, within the same update, when
      // it must still be found.
      stillThere = Engine::current().findByName("Gone") == target;
    }
  };
  auto* d = engine.createObject("D")->addComponent<Destroyer>();
  d->target = o;
  engine.step();
  EXPECT_TRUE(d->stillThere);
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.findByName("Gone"), nullptr);
  EXPECT_EQ(takeEvents().back(), "Gone.onDestroy");
}

TEST_F(EngineTest, DelayedDestroyCountsGameSeconds) {
  Ref<Object> ref(engine.createObject("Later"));
  // Three frames reach 0.3 s, which is short of the delay; the fourth reaches 0.4 s and removes
  // the object.
  engine.destroy(ref.get(), 0.35);  // 0.1 s a frame
  int frames = 0;
  // The limit of 10 lets the test fail instead of looping forever if the object is never removed.
  while (ref && frames < 10) {
    engine.step();
    ++frames;
  }
  EXPECT_EQ(frames, 4);
}

TEST_F(EngineTest, DestroyNowRunsDisableAndDestroyForTheSubtreeAtOnce) {
  Object* p = engine.createObject("P");
  p->addComponent<Recorder>();
  engine.createObject("C", p)->addComponent<Recorder>();
  // A handle to a component further down, to show that those of the whole subtree turn null and
  // not just the root's.
  Ref<Component> child(p->child(0)->getComponent<Recorder>());
  takeEvents();
  engine.destroyNow(p);
  // Each object gets onDisable directly followed by onDestroy, and the parent is finished before
  // its child begins.
  EXPECT_EQ(takeEvents(), (Events{"P.onDisable", "P.onDestroy", "C.onDisable", "C.onDestroy"}));
  EXPECT_FALSE(child);
  EXPECT_EQ(engine.rootCount(), 0u);
}

TEST_F(EngineTest, FindsSeeActiveObjectsOnlyWhileSearchesCanIncludeInactive) {
  Object* root = engine.createObject("Root");
  Object* shown = engine.createObject("Item", root);
  Object* hidden = engine.createObject("Item", root);
  Object* deep = engine.createObject("Deep", hidden);
  for (Object* o : {shown, hidden, deep}) {
    o->setTag("T");
    o->addComponent<Recorder>();
  }
  // Deep is not switched off itself but counts as inactive through its parent, so the finds below
  // must miss it too.
  hidden->setActive(false);
  EXPECT_EQ(engine.findByName("Item"), shown);
  EXPECT_EQ(engine.findByName("Deep"), nullptr);
  EXPECT_EQ(engine.findAllWithTag("T"), (std::vector<Object*>{shown}));
  auto owners = [](const std::vector<Recorder*>& list) {
    std::vector<Object*> out;
    for (auto* r : list) out.push_back(&r->object());
    return out;
  };
  EXPECT_EQ(owners(root->getComponentsInChildren<Recorder>()), (std::vector<Object*>{shown}));
  // Passing true adds the inactive ones, in tree order. The children() check below needs no such
  // flag: it lists direct children whatever their state.
  EXPECT_EQ(owners(root->getComponentsInChildren<Recorder>(true)),
            (std::vector<Object*>{shown, hidden, deep}));
  EXPECT_EQ(root->children(), (std::vector<Object*>{shown, hidden}));
}

TEST_F(EngineTest, KeptObjectSurvivesASceneLoad) {
  writeScene("Next", R"({"objects": [{"name": "Fresh"}]})");
  // The kept object starts below a parent that the load destroys, so it can survive only by
  // leaving that parent. It ends up as a root, ahead of those of the new scene.
  Object* kept = engine.createObject("Kept", engine.createObject("Holder"));
  kept->keepAcrossScenes();
  Ref<Object> holder(engine.findByName("Holder"));
  engine.loadScene("Next");
  EXPECT_TRUE(holder);  // applied at the end of the frame
  engine.step();
  EXPECT_FALSE(holder);
  EXPECT_EQ(engine.sceneName(), "Next");
  std::vector<std::string> names;
  for (Object* r : engine.roots()) names.push_back(r->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Kept", "Fresh"}));
}

// Has a reference into the copied subtree, one out of it, one to a component and a plain value,
// which together cover the ways a described field can be copied.
struct Linker : Component {
  Ref<Object> inside;
  Ref<Object> outside;
  Ref<Recorder> peer;
  int value = 0;
  void describe(Describer& d) override {
    d.field("inside", inside);
    d.field("outside", outside);
    d.field("peer", peer);
    d.field("value", value);
  }
};

TEST_F(EngineTest, InstantiateCopiesTheSubtreeAndRemapsInnerReferences) {
  Object* original = engine.createObject("Effect");
  Object* part = engine.createObject("Part", original);
  auto* peer = part->addComponent<Recorder>();
  Object* elsewhere = engine.createObject("Elsewhere");
  auto* link = original->addComponent<Linker>();
  link->inside = part;
  link->outside = elsewhere;
  link->peer = peer;
  link->value = 7;
  // Clears the hooks of the original's Recorder, so that the events checked at the end come from
  // the copy alone.
  takeEvents();

  Object* copy = engine.instantiate(*original);
  auto* copied = copy->getComponent<Linker>();
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copy->childCount(), 1u);
  // A reference to something inside the original must point to its counterpart in the copy, for
  // objects and components alike, while one that leads outside keeps its target.
  EXPECT_EQ(copied->inside.get(), copy->child(0));
  EXPECT_EQ(copied->outside.get(), elsewhere);
  EXPECT_EQ(copied->peer.get(), copy->child(0)->getComponent<Recorder>());
  EXPECT_NE(copied->peer.get(), peer);
  EXPECT_EQ(copied->value, 7);
  // Both hooks run within instantiate; there is no start yet because no frame has been stepped.
  EXPECT_EQ(takeEvents(), (Events{"Part.awake", "Part.onEnable"}));
}

}  // namespace
}  // namespace tivrel::test
