// What a component reaches belongs to its engine: two engines, each with its own popup queue,
// backend component and word-check settings, never see each other's.
#include <gtest/gtest.h>

#include "Scripts/FirebaseHandler.h"
#include "Scripts/GameHandler.h"
#include "Scripts/PopupQueue.h"
#include "platform/engine.h"

namespace tivrel::testing {
namespace {

// A popup shown as its children, with one hidden child.
Object* popupOn(Engine& engine, const std::string& name) {
  Object* popup = engine.createObject(name);
  engine.createObject(name + "Content", popup)->setActive(false);
  return popup;
}

// The popup's own active flag is not consulted: shown as its children, it is visible when the
// single child made by popupOn is active.
bool shown(const Object* popup) { return popup->child(0)->activeSelf(); }

TEST(EngineContext, EachEngineQueuesOnlyItsOwnPopups) {
  Engine first(std::make_unique<VirtualClock>());
  Engine second(std::make_unique<VirtualClock>());
  Object* open = popupOn(first, "Open");
  Object* waiting = popupOn(first, "Waiting");
  Object* other = popupOn(second, "Other");

  // No engine is passed; the queue has to be found through the popup's own object.
  PopupQueue::open(open, PopupShows::Children);
  PopupQueue::open(waiting, PopupShows::Children);
  PopupQueue::open(other, PopupShows::Children);
  EXPECT_TRUE(shown(open));
  EXPECT_FALSE(shown(waiting)) << "it waits behind the open popup of its own engine";
  EXPECT_TRUE(shown(other)) << "a popup of another engine does not wait";

  // The order matters: closing the foreign popup first shows that it releases nothing here, and
  // closing the open one then proves that the waiting popup really was queued.
  PopupQueue::close(other, PopupShows::Children);
  EXPECT_FALSE(shown(waiting)) << "closing another engine's popup opens none here";
  PopupQueue::close(open, PopupShows::Children);
  EXPECT_TRUE(shown(waiting));
}

TEST(EngineContext, ABackendComponentIsFoundOnlyOnItsOwnEngine) {
  Engine first(std::make_unique<VirtualClock>());
  Engine second(std::make_unique<VirtualClock>());
  // Adding the component is all the registration there is; of() finds it from then on.
  auto* backend = first.createObject("FirebaseHandler")->addComponent<FirebaseHandler>();
  EXPECT_EQ(FirebaseHandler::of(first), backend);
  EXPECT_EQ(FirebaseHandler::of(second), nullptr);
  // The local pointer dangles after this call, so the check below compares with null and not with
  // it.
  first.destroyNow(&backend->object());
  EXPECT_EQ(FirebaseHandler::of(first), nullptr) << "a destroyed backend is withdrawn";
}

TEST(EngineContext, WordCheckSettingsBelongToTheirEngine) {
  Engine first(std::make_unique<VirtualClock>());
  Engine second(std::make_unique<VirtualClock>());
  // The address is only stored and read back here, so nothing has to listen on it.
  GameHandler::setNikudBaseAddress(first, "http://127.0.0.1:1");
  EXPECT_EQ(GameHandler::nikudBaseAddress(first), "http://127.0.0.1:1");
  EXPECT_EQ(GameHandler::nikudBaseAddress(second), "") << "a fresh engine has none set";
}

}  // namespace
}  // namespace tivrel::testing
