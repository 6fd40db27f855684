// Scene loads by name (resolved to a file, built whole, then swapped in) and button commands.
#include "platform/engine/engine_core.h"
#include "platform/engine/scene_loader.h"
#include "platform/log.h"

namespace tivrel {

// Only the name is kept, so a second call before the end of the frame replaces the first.
void Engine::loadScene(const std::string& name) { pendingScene_ = name; }

bool Engine::loadSceneNow(const std::string& name) { return applySceneLoad(name); }

// The new scene is built completely before the old one is touched, so a missing or broken file
// leaves the current scene running. Kept roots stay in place, ahead of the new ones.
bool Engine::applySceneLoad(const std::string& name) {
  std::string source = "Scenes/" + name + ".json";
  auto refuse = [&](const std::string& message) {
    lastSceneError_ = message;
    log::error(message);
    return false;
  };
  // Without a resolver no scene can be found, and the load is refused.
  std::optional<std::string> path = resolver_ ? resolver_(name) : std::nullopt;
  if (!path) return refuse(source + ": no such scene");
  auto built = scene::buildFromFile(*this, *path, source);
  if (!built) return refuse(built.error().message);

  // roots() returns a copy of the list, so destroyNow may remove entries from roots_ during the
  // loop.
  for (Object* r : roots())
    if (!r->keptAcrossScenes()) destroyNow(r);
  sceneName_ = name;
  lastSceneError_.clear();
  std::vector<Object*> added;
  for (auto& r : *built.value()) {
    // Ownership moves into roots_ below; the raw pointers remember which roots are new, so that
    // only those are awoken.
    added.push_back(r.get());
    r->parent_ = nullptr;
    roots_.push_back(std::move(r));
    markLive(*added.back(), true);
  }
  markSceneChanged();
  // Every object is in place before the first awake, so awake may find any of them.
  for (Object* r : added)
    if (!r->destroyed_ && r->activeSelf()) awakenTree(*r);
  return true;
}

namespace {
// Finds a command by name among a component's declared commands.
class CommandFinder final : public Describer {
 public:
  explicit CommandFinder(std::string_view name) : name_(name) {}
  void command(std::string_view name, std::function<void()> fn) override {
    // The first match wins across both overloads, so at most one of plain and withObject is
    // filled.
    if (name == name_ && !found()) plain = std::move(fn);
  }
  void command(std::string_view name, std::function<void(Object*)> fn) override {
    if (name == name_ && !found()) withObject = std::move(fn);
  }
  bool found() const { return plain || withObject; }
  std::function<void()> plain;
  std::function<void(Object*)> withObject;

 private:
  // A view, not a copy: the string given to the constructor must outlive the finder.
  std::string_view name_;
};

// Searches depth first, each object before its children, and includes inactive objects, which
// findByName leaves out.
Object* findAnyByName(Object& o, std::string_view name) {
  if (o.name() == name) return &o;
  for (size_t i = 0; i < o.childCount(); ++i)
    if (Object* f = findAnyByName(*o.child(i), name)) return f;
  return nullptr;
}
}  // namespace

bool Engine::invokeCommand(const CommandBinding& binding) {
  std::string what = "Command \"" + binding.command + "\" on \"" + binding.target + "\": ";
  Object* target = findByName(binding.target);
  if (!target) {
    log::error(what + "no active object of that name");
    return false;
  }
  CommandFinder finder(binding.command);
  // describe() hands the component's commands to the finder. The first component that declares the
  // command is used; an empty component name in the binding accepts whichever type has it.
  for (Component* c : target->components()) {
    if (!binding.component.empty() && c->typeName() != binding.component) continue;
    c->describe(finder);
    if (finder.found()) break;
  }
  if (!finder.found()) {
    log::error(what + (binding.component.empty() ? "no component has it"
                                                 : "no " + binding.component + " has it"));
    return false;
  }
  // An active object is preferred, then an inactive one is accepted, so a button can pass a hidden
  // panel to a command that shows it. An empty argument name passes null.
  Object* argument = nullptr;
  if (!binding.argument.empty()) {
    argument = findByName(binding.argument);
    for (size_t i = 0; !argument && i < roots_.size(); ++i)
      argument = findAnyByName(*roots_[i], binding.argument);
    if (!argument) {
      log::error(what + "no object named \"" + binding.argument + "\" for its argument");
      return false;
    }
  }
  if (finder.withObject)
    finder.withObject(argument);
  else
    finder.plain();
  return true;
}

}  // namespace tivrel
