// Each engine counts the visible changes of its own tree: a change in one engine never makes
// another lay out or draw again.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/engine_core.h"

namespace tivrel {
namespace {

// Checks that a visible change raises the change count of the engine that owns the object and
// leaves a second engine's count alone. The table test builds two fresh engines for each case,
// reads both counts after the setup, applies one change and compares. The last test goes the other
// way and repeats values already held, which must not count. The component here is empty and
// exists to be added or disabled.
class Marker : public Component {};

TEST(SceneChanges, EveryVisibleChangeCountsOnItsOwnEngineOnly) {
  struct Case {
    const char* name;
    std::function<void(Object& o, Object& sibling)> change;
  };
  const Case cases[] = {
      {"hidden", [](Object& o, Object&) { o.setActive(false); }},
      {"resized",
       [](Object& o, Object&) {
         o.rect().setSizeDelta({7, 9});
       }},
      {"moved on screen",
       [](Object& o, Object&) {
         o.rect().setShownOffset({3, 0});
       }},
      {"component disabled",
       [](Object& o, Object&) { o.getComponent<Marker>()->setEnabled(false); }},
      {"component added", [](Object& o, Object&) { o.addComponent<Marker>(); }},
      {"reparented", [](Object& o, Object& sibling) { o.setParent(&sibling); }},
      {"reordered", [](Object& o, Object&) { o.setSiblingIndex(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine shown(std::make_unique<VirtualClock>());
    Engine other(std::make_unique<VirtualClock>());
    Object* o = shown.createObject("Changed");
    o->addComponent<Marker>();
    // Serves as the new parent in one case, and gives the reordering case a second position to
    // move to; index 1 would not exist with a single root.
    Object* sibling = shown.createObject("Sibling");
    other.createObject("Elsewhere");
    // Read only after the setup, because adding a component counts as a change too.
    const std::uint64_t shownBefore = shown.sceneChangeCount();
    const std::uint64_t otherBefore = other.sceneChangeCount();
    c.change(*o, *sibling);
    // Asks for growth and not for an exact step, so one change may count more than once.
    EXPECT_GT(shown.sceneChangeCount(), shownBefore);
    EXPECT_EQ(other.sceneChangeCount(), otherBefore);
  }
}

TEST(SceneChanges, AnUnchangedValueIsNoChange) {
  Engine engine(std::make_unique<VirtualClock>());
  Object* o = engine.createObject("Still");
  o->rect().setSizeDelta({4, 4});
  const std::uint64_t before = engine.sceneChangeCount();
  // Repeats the size set before the count was read; the next line likewise repeats the active
  // state the object already has.
  o->rect().setSizeDelta({4, 4});
  o->setActive(true);
  EXPECT_EQ(engine.sceneChangeCount(), before);
}

}  // namespace
}  // namespace tivrel
