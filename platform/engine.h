#pragma once
// The engine's component model: objects in a tree with names, tags, an active flag, ordered
// children, components and a rectangle; components with lifecycle hooks; scenes loaded by
// name from data; a frame loop with stepped routines, the main-thread queue and app events.
//
// Public contract. The engine (platform/engine/) implements it; names below are kept.
//
// struct Vec2 { float x = 0, y = 0; };  (with +, -, * by scalar, ==)
// struct Color { float r = 1, g = 1, b = 1, a = 1; };  (0..1 floats, ==)
//
// class Rect  - every object's rectangle (layout units; world space is screen pixels with
//               y growing upwards from the bottom-left of the screen):
//   Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition   (get/set)
//   Vec2 offsetMin() / offsetMax(), setOffsetMin / setOffsetMax (as anchored offsets)
//   float width() const, height() const        - the current rectangle's size
//   void setSizeWithCurrentAnchors(Axis, float) - Axis::Horizontal / Axis::Vertical
//   std::array<Vec2, 4> worldCorners() const    - bottom-left, top-left, top-right, bottom-right
//   Vec2 shownScale / shownOffset (get/set)     - drawing only (motion): a scale about the
//                                                 pivot and a shift in layout units, applied
//                                                 to the subtree; layout and clicks ignore it
//
// template <class T> class Ref  - a handle to an Object or Component that reads as null once
//   it is destroyed: get(), operator->, operator bool, comparison; Ref<T>(T*).
//
// class Object
//   const std::string& name() / setName; const std::string& tag() / setTag
//   bool activeSelf() const; bool activeInHierarchy() const; void setActive(bool)
//   Object* parent() const; void setParent(Object* newParent)  (appends as last child)
//   size_t childCount() const; Object* child(size_t i) const; int siblingIndex() const
//   std::vector<Object*> children() const    - a copy, safe to iterate while hooks edit
//   Rect& rect(); const Rect& rect() const
//   template <class T> T* getComponent() const
//   template <class T, class... A> T* addComponent(A&&...)     (hooks as the engine orders them)
//   Component* getComponent(std::string_view typeName) const
//   template <class T> T* getComponentInChildren(bool includeInactive = false) const
//   template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const
//     (this object and its descendants, depth first in child order; active only unless asked)
//   std::vector<Component*> components() const
//   void keepAcrossScenes()           - survives scene loads (moved to the root level)
//   bool destroyed() const
//
// class Component
//   Object& object() const
//   bool enabled() const; void setEnabled(bool); bool isActiveAndEnabled() const
//   virtual hooks: awake() (created), onEnable(), start() (scene start), update() (per frame),
//     onDisable(), onDestroy(), onAppPause(bool), onAppFocus(bool), onAppQuit()
//   virtual void describe(Describer&)  - fields settable from scene data, commands for buttons
//   void startRoutine(Routine), stopAllRoutines()
//   template <class T> T* getComponent() const  (on the same object)
//
// class Describer  (what a component shows to scene data)
//   field(name, std::string&), field(name, int&), field(name, float&), field(name, bool&),
//   field(name, Color&), field(name, Vec2&), field(name, std::vector<std::string>&),
//   field(name, Ref<Object>&), template <class T> field(name, Ref<T>&)  (a component on an object)
//   command(name, std::function<void()>), command(name, std::function<void(Object*)>)
//
// Component types are registered by type name for scene data and copies:
//   template <class T> void registerComponent(std::string typeName)
//
// class Engine  - one per program; Engine::current() while it exists
//   Object* createObject(std::string name, Object* parent = nullptr)
//   Object* instantiate(const Object& original, Object* parent = nullptr)  (whole subtree)
//   void destroy(Object*, double delaySeconds = 0)  (end of frame, or after the delay)
//   void destroy(Component*); void destroyNow(Object*)
//   Object* findByName(std::string_view) const; Object* findWithTag(std::string_view) const
//   std::vector<Object*> findAllWithTag(std::string_view) const   (active objects only)
//   std::vector<Object*> roots() const
//   void loadScene(const std::string& name)   (applied at the end of the frame)
//   const std::string& sceneName() const
//   void step()                                (runs one frame)
//   Clock& clock(); void setClock(std::unique_ptr<Clock>)
//   void sendAppPause(bool), sendAppFocus(bool), sendAppQuit()
//   bool quitRequested() const; void requestQuit()
//   void setFrameStages(FrameStages*)          (input, layout and render, supplied by the UI)
//
// One frame (Engine::step): clock, main-thread queue, input and app events, awake/onEnable
// for new components, start for components not yet started, update, routines, layout,
// render, end-of-frame routines, deferred destroys, then a pending scene load.
#include "platform/engine/object.h"
#include "platform/engine/engine_core.h"
#include "platform/routine.h"
#include "platform/task.h"
#include "platform/time.h"
