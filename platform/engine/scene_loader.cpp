// Builds scene trees from scene data: objects, repeats, the two theme copies, components
// with their fields, and references resolved once everything is built.
#include "platform/engine/scene_loader.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/scene_fields.h"
#include "platform/engine/scene_vars.h"

namespace tivrel::scene {

using nlohmann::json;

namespace {
constexpr int kMaxRepeat = 10000;
// Each name serves three times: as the key looked up in "themes", as the value of the variable
// "theme", and as the name of the copy's root object.
const char* const kThemes[] = {"Light", "Dark"};

// What the second pass needs to assign a component's references. The component belongs to its
// object, so the pointer here is not owning; themeRoot is null outside a theme copy.
struct BuiltComponent {
  Component* component;
  std::string objectPath;
  const Object* themeRoot;
  std::vector<PendingRef> refs;
};

// Works in two passes: buildList creates the objects and reads their fields, then assignRefs fills
// in the references, so a reference may name an object that comes later in the data. path_, field_
// and vars_ describe the current position and must be kept up to date, because messages and
// variable lookups depend on them. Serves one build, since build() moves the roots out.
class Builder final : public FieldContext {
 public:
  Builder(Engine& engine, std::string source) : engine_(engine), source_(std::move(source)) {}

  Roots build(const json& doc) {
    if (!doc.is_object()) fail("expected an object at the top level");
    for (const auto& [key, value] : doc.items())
      if (key != "objects" && key != "themes") fail("unknown key \"" + key + "\"");
    // Copied as it stands; its shape is checked once a themed entry needs it.
    if (doc.contains("themes")) themes_ = doc["themes"];
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) fail("expected \"objects\": [...]");
    Vars vars;
    buildList(*objects, nullptr, vars, nullptr);
    for (auto& built : components_) assignRefs(built);
    // The explicit move is required: roots_ is a member, and a vector of unique_ptr cannot be
    // copied.
    return std::move(roots_);
  }

  // Uses the variables of the object being built, so buildObject must have set vars_ first.
  std::string expand(const std::string& text) override {
    std::string missing;
    auto out = vars_->expand(text, missing);
    if (!out) fail("unknown variable \"" + missing + "\"");
    return *out;
  }
  void enter(const std::string& field) override { field_ = field; }
  // With source "a.json", path "Menu" and field "tag" the message starts: a.json: object "Menu":
  // field "tag": . An empty path or field is left out.
  std::string locate(const std::string& message) const override {
    std::string m = source_ + ": ";
    if (!path_.empty()) m += "object \"" + path_ + "\": ";
    if (!field_.empty()) m += "field \"" + field_ + "\": ";
    return m + message;
  }

 private:
  void buildList(const json& list, Object* parent, const Vars& vars, const Object* themeRoot) {
    for (const auto& entry : list) buildEntry(entry, parent, vars, themeRoot);
  }

  // One entry: a repeat expands to several objects, a themed entry to the two theme roots.
  void buildEntry(const json& entry, Object* parent, const Vars& vars, const Object* themeRoot) {
    // The entry's name is not known yet, so a bad child is reported under its parent's path with
    // "?" in place of the name.
    at(parent ? parent->path() + "/?" : "?", "");
    if (!entry.is_object()) fail("expected an object entry");
    // Handled before "themed", so an entry with both gives two copies per value (a count of 3
    // makes 6 objects) and each copy sees the repeat variables.
    if (auto r = entry.find("repeat"); r != entry.end()) {
      buildRepeat(entry, *r, parent, vars, themeRoot);
      return;
    }
    if (auto t = entry.find("themed"); t != entry.end() && t->is_boolean() && t->get<bool>()) {
      if (themeRoot) fail("a themed entry inside a theme copy");
      for (const char* theme : kThemes) {
        // A fresh copy for each theme keeps the variables of Light out of Dark.
        Vars themed = vars;
        themed.set("theme", theme);
        auto defs = themes_.find(theme);
        if (defs == themes_.end() || !defs->is_object())
          fail("\"themes\" needs \"Light\" and \"Dark\" for a themed entry");
        for (const auto& [name, value] : defs->items()) {
          if (!value.is_string()) fail("theme variable \"" + name + "\" is not a string");
          // Set after the inherited variables, so a theme variable shadows one of the same name
          // from outside.
          themed.set(name, value.get<std::string>());
        }
        // The null theme root lets buildObject make the new object the root of this copy.
        buildObject(entry, theme, parent, themed, nullptr);
      }
      return;
    }
    buildObject(entry, {}, parent, vars, themeRoot);
  }

  void buildRepeat(const json& entry, const json& r, Object* parent, const Vars& vars,
                   const Object* themeRoot) {
    if (!r.is_object() || !r.contains("var") || !r["var"].is_string())
      fail("\"repeat\" needs {\"var\", \"count\"} or {\"var\", \"values\"}");
    std::string var = r["var"].get<std::string>();
    std::vector<std::string> values;
    // When both are given, "count" wins over "values". A count of 0 builds nothing.
    if (auto count = r.find("count"); count != r.end()) {
      if (!count->is_number_integer() || count->get<int>() < 0 || count->get<int>() > kMaxRepeat)
        fail("\"repeat\": \"count\" must be an integer from 0 to " + std::to_string(kMaxRepeat));
      // Shifts the counter but not the index: from 1 with count 3 gives var "1", "2", "3" while
      // indexVar runs 0, 1, 2.
      int from = r.value("from", 0);
      for (int i = 0; i < count->get<int>(); ++i) values.push_back(std::to_string(from + i));
    } else if (auto list = r.find("values"); list != r.end() && list->is_array()) {
      for (const auto& v : *list) {
        if (!v.is_string()) fail("\"repeat\": \"values\" must be strings");
        values.push_back(v.get<std::string>());
      }
    } else {
      fail("\"repeat\" needs {\"var\", \"count\"} or {\"var\", \"values\"}");
    }
    std::string indexVar = r.value("indexVar", std::string());
    json single = entry;
    // Without this the call to buildEntry below would find the repeat again and recurse without
    // end.
    single.erase("repeat");
    for (size_t i = 0; i < values.size(); ++i) {
      Vars each = vars;
      each.set(var, values[i]);
      if (!indexVar.empty()) each.set(indexVar, std::to_string(i));
      buildEntry(single, parent, each, themeRoot);
    }
  }

  // fixedName is the theme name for the root of a theme copy and empty otherwise, in which case
  // the name comes from the data and may hold variables.
  void buildObject(const json& entry, const std::string& fixedName, Object* parent,
                   const Vars& vars, const Object* themeRoot) {
    vars_ = &vars;
    std::string name = fixedName;
    if (name.empty()) {
      auto n = entry.find("name");
      if (n == entry.end() || !n->is_string()) fail("expected \"name\": a string");
      name = expand(n->get<std::string>());
    }
    std::unique_ptr<Object> owned = engine_.makeDetached(name);
    Object* o = owned.get();
    // Ownership moves into the tree or into roots_, while o stays valid. This comes before
    // o->path() below, so that the path can include the parent.
    if (parent)
      engine_.attach(std::move(owned), parent);
    else
      roots_.push_back(std::move(owned));
    // The root of a theme copy is passed down to its whole subtree, so components there look up
    // references in their own copy first.
    if (!themeRoot && !fixedName.empty()) themeRoot = o;
    at(o->path(), "");
    for (const auto& [key, value] : entry.items()) {
      vars_ = &vars;
      // Keeps a failure on this key from being blamed on the field read before it.
      field_.clear();
      if (key == "name" || key == "themed") continue;
      if (key == "tag") {
        enter("tag");
        if (!value.is_string()) fail("expected a string");
        o->setTag(expand(value.get<std::string>()));
      } else if (key == "active") {
        enter("active");
        o->setActive(readBool(value, *this));
      } else if (key == "rect") {
        readRect(*o, value);
      } else if (key == "components") {
        if (!value.is_array()) fail("\"components\" must be a list");
        for (const auto& c : value) addComponent(*o, c, themeRoot);
      } else if (key != "children") {
        fail("unknown key \"" + key + "\"");
      }
    }
    // Children come last, whatever their place in the data: building them moves path_, field_ and
    // vars_ on to other objects, and vars_ may then point at variables that are gone once a repeat
    // ends.
    if (auto children = entry.find("children"); children != entry.end()) {
      if (!children->is_array()) fail("\"children\" must be a list");
      buildList(*children, o, vars, themeRoot);
    }
  }

  void readRect(Object& o, const json& r) {
    if (!r.is_object()) fail("\"rect\" must be an object");
    Rect& rect = o.rect();
    for (const auto& [key, value] : r.items()) {
      enter("rect." + key);
      // nlohmann::json visits keys in sorted order, so "stretch" follows the other rect keys, and
      // when true its anchors and zero size delta replace any given beside it.
      if (key == "stretch") {
        if (readBool(value, *this)) {
          rect.setAnchorMin({0, 0});
          rect.setAnchorMax({1, 1});
          rect.setSizeDelta({0, 0});
        }
        continue;
      }
      if (key == "offsetMin" || key == "offsetMax") continue;  // applied after the others
      Vec2 v = readVec2(value, *this);
      if (key == "anchorMin")
        rect.setAnchorMin(v);
      else if (key == "anchorMax")
        rect.setAnchorMax(v);
      else if (key == "pivot")
        rect.setPivot(v);
      else if (key == "sizeDelta")
        rect.setSizeDelta(v);
      else if (key == "anchoredPosition")
        rect.setAnchoredPosition(v);
      else
        fail("unknown rect key");
    }
    // The offsets wait until anchors, pivot and size are final, and go in a fixed order, min
    // before max.
    for (const char* key : {"offsetMin", "offsetMax"}) {
      if (!r.contains(key)) continue;
      enter(std::string("rect.") + key);
      Vec2 v = readVec2(r[key], *this);
      std::string_view k = key;
      if (k == "offsetMin")
        rect.setOffsetMin(v);
      else
        rect.setOffsetMax(v);
    }
    field_.clear();
  }

  // Creates the component, reads its fields through describe() and queues it for assignRefs if it
  // holds references.
  void addComponent(Object& o, const json& entry, const Object* themeRoot) {
    field_.clear();
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
      fail("a component needs \"type\"");
    std::string type = entry["type"].get<std::string>();
    const ComponentType* t = registry::findByName(type);
    if (!t) fail("unknown component type \"" + type + "\"");
    Component* c = o.adoptComponent(t->make());
    if (auto e = entry.find("enabled"); e != entry.end()) {
      enter("enabled");
      c->setEnabled(readBool(*e, *this));
    }
    BuiltComponent built{c, o.path(), themeRoot, {}};
    // The reader gathers pending references in built.refs, so built must stay in place until
    // describe() is done.
    FieldReader reader(entry, *this, built.refs);
    c->describe(reader);
    // Must follow describe(), which is what fills reader.used(); a key it did not ask for is an
    // error.
    for (const auto& [key, value] : entry.items()) {
      if (key == "type" || key == "enabled" || reader.used().count(key)) continue;
      enter(key);
      fail("unknown field of \"" + type + "\"");
    }
    field_.clear();
    if (!built.refs.empty()) components_.push_back(std::move(built));
  }

  // Runs describe() a second time, now with an assigner that looks up the names gathered in the
  // first pass. The path is set again because path_ still points at the last object built.
  void assignRefs(const BuiltComponent& built) {
    at(built.objectPath, "");
    RefAssigner assigner(
        built.refs, [&](const std::string& name) { return resolve(name, built.themeRoot); }, *this);
    built.component->describe(assigner);
  }

  // A name (or a path with "/") within the same theme copy first, else anywhere in the scene.
  Object* resolve(const std::string& name, const Object* themeRoot) {
    // With both copies at the top level, "Title" asked for from Dark finds Dark's own; the search
    // over the roots would meet Light's first. The copy's root itself is not a candidate here.
    if (themeRoot)
      if (Object* o = findIn(const_cast<Object&>(*themeRoot), name, false)) return o;
    for (auto& r : roots_)
      if (Object* o = findIn(*r, name, true)) return o;
    return nullptr;
  }

  // Searches depth first, an object before its children, and returns the first match, so among
  // duplicates the earlier one wins.
  static Object* findIn(Object& root, const std::string& name, bool includeRoot) {
    if (name.find('/') != std::string::npos) return findPath(root, name, includeRoot);
    if (includeRoot && root.name() == name) return &root;
    for (size_t i = 0; i < root.childCount(); ++i)
      if (Object* o = findIn(*root.child(i), name, true)) return o;
    return nullptr;
  }

  // A path of names; from a root its first name is the root's own, inside a theme copy the
  // path starts below the copy's root.
  static Object* findPath(Object& root, const std::string& path, bool includeRoot) {
    std::stringstream parts(path);
    std::string part;
    Object* at = &root;
    bool first = true;
    while (std::getline(parts, part, '/')) {
      if (first && includeRoot) {
        if (root.name() != part) return nullptr;
        first = false;
        continue;
      }
      first = false;
      Object* next = nullptr;
      // Follows the first child of that name and does not go back to try a later namesake.
      for (size_t i = 0; i < at->childCount() && !next; ++i)
        if (at->child(i)->name() == part) next = at->child(i);
      if (!next) return nullptr;
      at = next;
    }
    return at;
  }

  void at(std::string path, std::string field) {
    path_ = std::move(path);
    field_ = std::move(field);
  }

  Engine& engine_;
  std::string source_;
  std::string path_;
  std::string field_;
  json themes_ = json::object();
  // Not owned: points at variables held by a caller further up the build.
  const Vars* vars_ = nullptr;
  Roots roots_;
  std::vector<BuiltComponent> components_;
};
}  // namespace

Result<std::shared_ptr<Roots>> buildFromText(Engine& engine, std::string_view text,
                                             const std::string& sourceName) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    return Error{sourceName + ": invalid JSON: " + e.what()};
  }
  // When the build throws, the builder is destroyed along with the roots made so far, so the
  // caller gets an error and no partial scene.
  try {
    Builder builder(engine, sourceName);
    return std::make_shared<Roots>(builder.build(doc));
  } catch (const SceneError& e) {
    // Already carries source, path and field. The JSON errors caught below, such as a "from" that
    // is not a number, get just the source name.
    return Error{e.message};
  } catch (const json::exception& e) {
    return Error{sourceName + ": " + e.what()};
  }
}

Result<std::shared_ptr<Roots>> buildFromFile(Engine& engine, const std::string& path,
                                             const std::string& sourceName) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{sourceName + ": cannot read the file"};
  std::ostringstream text;
  // An empty file leaves the text empty, which buildFromText then reports as invalid JSON.
  text << in.rdbuf();
  return buildFromText(engine, text.str(), sourceName);
}

}  // namespace tivrel::scene
