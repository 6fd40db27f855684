#pragma once
// The Engine: owns the object tree, runs the frame loop, the lifecycle hooks, routines,
// deferred destroys and scene loads.
//
// One frame (step): clock.beginFrame, the main-thread queue, stages->input, pending app
// events, awake/onEnable for new components, start for components not yet started, update,
// routines, stages->layout, stages->render, end-of-frame routines, deferred destroys, then a
// pending scene load.
//
// Lifecycle: a component gets awake then onEnable when its object first becomes active in
// the live tree (at once when added or activated during a frame; for a whole loaded scene or
// copied subtree before any of its starts), start before its first update, onDisable when
// disabled or hidden, onDestroy when destroyed (only if it was awoken).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component_registry.h"
#include "platform/engine/object.h"
#include "platform/engine/services.h"
#include "platform/time.h"

namespace tivrel {

class Engine;

/// The UI's per-frame stages, called by the frame loop.
class FrameStages {
 public:
  virtual ~FrameStages() = default;
  /// Reads input (pointer, keys, window events) and dispatches it.
  virtual void input(Engine& engine) = 0;
  /// Lays out the rectangles.
  virtual void layout(Engine& engine) = 0;
  /// Draws the frame.
  virtual void render(Engine& engine) = 0;
};

/// Finds the file of a scene by name; none when there is no such scene.
using SceneResolver = std::function<std::optional<std::string>(const std::string& name)>;

class Engine {
 public:
  /// An engine with a real clock.
  Engine();
  /// An engine with this clock.
  explicit Engine(std::unique_ptr<Clock> clock);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  /// Destroys every object (their onDestroy run).
  ~Engine();

  /// The engine of this program; only while one exists. For the platform's own parts that
  /// no component owns; a component uses engine() instead.
  static Engine& current();
  /// True while an engine exists.
  static bool exists();

  /// Makes an object (active) under parent, or at the root level.
  Object* createObject(std::string name, Object* parent = nullptr);
  /// Copies original's whole subtree with every component; references that point inside
  /// the subtree are remapped to the copy. The copy is placed under parent (null: root).
  Object* instantiate(const Object& original, Object* parent = nullptr);
  /// Adds a tree built detached (not live) under parent (null: root) and runs its hooks.
  Object* attach(std::unique_ptr<Object> tree, Object* parent = nullptr);
  /// A detached object: not in the tree, no hooks, until attach().
  std::unique_ptr<Object> makeDetached(std::string name);

  /// Destroys the object at the end of the frame, or once delaySeconds of game time passed.
  void destroy(Object* object, double delaySeconds = 0);
  /// Destroys the component at the end of the frame.
  void destroy(Component* component);
  /// Destroys the object and its subtree now (onDisable, onDestroy; handles read null).
  void destroyNow(Object* object);

  /// The first active object with this name, in tree order.
  Object* findByName(std::string_view name) const;
  /// The first active object with this tag, in tree order.
  Object* findWithTag(std::string_view tag) const;
  /// Every active object with this tag, in tree order.
  std::vector<Object*> findAllWithTag(std::string_view tag) const;
  /// The root objects in order.
  std::vector<Object*> roots() const;
  /// Number of root objects.
  size_t rootCount() const { return roots_.size(); }
  /// Root i in order.
  Object* root(size_t i) const { return roots_[i].get(); }

  /// Queues a scene load, applied at the end of the frame.
  void loadScene(const std::string& name);
  /// Loads a scene at once (outside a frame, e.g. the first scene); false (logged) on failure.
  bool loadSceneNow(const std::string& name);
  /// The current scene's name.
  const std::string& sceneName() const { return sceneName_; }
  /// The message of the last refused scene load (empty after a successful one).
  const std::string& lastSceneError() const { return lastSceneError_; }
  /// Sets how scene names become file paths.
  void setSceneResolver(SceneResolver resolver) { resolver_ = std::move(resolver); }

  /// Calls a button binding's command; false (and an error line) when the target or command
  /// is missing.
  bool invokeCommand(const CommandBinding& binding);

  /// Runs one frame.
  void step();
  /// Asks for a frame within this many seconds of game time. Components that poll in update
  /// (a countdown, an animation) ask again in each update; the request lasts one frame.
  void wakeWithin(double seconds);
  /// How long the loop may wait, in seconds of game time, before the next frame is needed:
  /// 0 while a frame is due at the frame rate (a routine waiting a frame or a condition,
  /// pending starts, events or a scene load, or the last frame changed what is shown); none
  /// when nothing is pending, so only input or posted work needs another frame.
  std::optional<double> idleTime() const;
  /// True while step() runs.
  bool inFrame() const { return phase_ != Phase::Idle; }

  /// Records a visible change of the tree (anything that would draw differently); the
  /// display lays out and draws again only after one.
  void markSceneChanged() { ++sceneChanges_; }
  /// How many visible changes have been recorded.
  std::uint64_t sceneChangeCount() const { return sceneChanges_; }

  /// The clock.
  Clock& clock() { return *clock_; }
  const Clock& clock() const { return *clock_; }
  void setClock(std::unique_ptr<Clock> clock);

  /// App events for every live component, in tree order (queued while a frame runs its
  /// input stage, applied right after it).
  void sendAppPause(bool paused);
  void sendAppFocus(bool focused);
  void sendAppQuit();
  /// Quitting.
  bool quitRequested() const { return quitRequested_; }
  void requestQuit() { quitRequested_ = true; }

  /// The services a component may reach (see services.h).
  Services& services() { return services_; }

  /// The UI's input, layout and render stages (not owned; null: none).
  void setFrameStages(FrameStages* stages) { stages_ = stages; }

 private:
  friend class Object;
  friend class Component;
  struct RoutineRecord;
  struct DelayedDestroy {
    Object* object;
    LifeToken life;
    double due;
  };
  enum class Phase { Idle, Early, Update, Routines, Late };

  // Lifecycle dispatch.
  void componentAttached(Component& c);
  void objectActivated(Object& o);
  void objectDeactivated(Object& o);
  void awakenTree(Object& o);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void runPendingStarts();
  void collectActive(Object& o);
  void destroyTree(Object& o);
  std::unique_ptr<Object> detach(Object& o);
  std::vector<std::unique_ptr<Object>>& siblingsOf(const Object& o);
  void markLive(Object& o, bool live);
  void dispatchApp(const std::function<void(Component&)>& hook);
  void flushDestroys();

  // Routines.
  RoutineHandle startRoutine(Component& owner, Routine routine);
  void stopRoutines(Component& owner);
  void stopRoutine(Component& owner, RoutineHandle h);
  bool routineRunning(RoutineHandle h) const;
  void resumeRoutine(RoutineRecord& r);
  void runRoutines(bool endOfFrame);
  void pruneRoutines();

  // Scene.
  bool applySceneLoad(const std::string& name);

  Services services_{this};  // outlives the objects: their onDestroy may still reach a service
  std::unique_ptr<Clock> clock_;
  FrameStages* stages_ = nullptr;
  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<Component*> frameList_;               // reused each frame
  std::vector<Component*> pendingStart_;            // awoken and enabled, not started
  std::vector<std::unique_ptr<Object>> graveyard_;  // destroyed, freed at a safe point
  std::vector<std::unique_ptr<Component>> deadComponents_;
  std::vector<Object*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayed_;
  std::vector<std::unique_ptr<RoutineRecord>> routines_;
  std::vector<std::function<void()>> appEvents_;
  std::uint64_t sceneChanges_ = 0;
  unsigned long long nextRoutineId_ = 1;
  std::uint64_t routineEpoch_ = 0;
  int dispatchDepth_ = 0;
  Phase phase_ = Phase::Idle;
  bool appEventsOpen_ = true;
  bool quitRequested_ = false;
  bool changedInFrame_ = true;    // the last frame ran work or changed what is shown
  std::optional<double> wakeAt_;  // game time asked for by wakeWithin
  std::optional<std::string> pendingScene_;
  std::string sceneName_;
  std::string lastSceneError_;
  SceneResolver resolver_;
};

}  // namespace tivrel
