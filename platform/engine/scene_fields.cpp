/*
 * Turns a component's JSON entry into field values in two passes over the fields it declares.
 * FieldReader runs first: it stores plain values directly and queues reference fields as names,
 * since the objects they point to may not be built yet. RefAssigner runs once the whole scene
 * exists and resolves the queued names to objects or components. Both passes tell the shared
 * FieldContext which field they are in before reading or resolving it, so that an error names the
 * right place. A mismatch throws SceneError through fail(), while a field missing from the entry
 * keeps the value it had.
 */
#include "platform/engine/scene_fields.h"

#include <charconv>

#include "platform/engine/object.h"

namespace tivrel::scene {

using nlohmann::json;

namespace {
std::optional<double> parseNumber(const std::string& s) {
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text has to be consumed, so "12px" gives no value although from_chars reads the 12.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Color> parseColor(std::string_view t) {
  // The two accepted lengths leave whole pairs of digits after the '#', which keeps t[i + 1] in
  // range below.
  if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return std::nullopt;
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 1, k = 0; i < t.size(); i += 2, ++k) {
    int hi = hexDigit(t[i]), lo = hexDigit(t[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "#FF8000" gives 255, 128 and 0, so about 1, 0.502 and 0; alpha keeps its preset 1 when there
    // is no fourth pair.
    channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

namespace {
// A number given as a JSON number or as a (substituted) numeric string.
std::optional<double> numberOf(const json& j, FieldContext& ctx) {
  if (j.is_number()) return j.get<double>();
  if (j.is_string()) return parseNumber(ctx.expand(j.get<std::string>()));
  return std::nullopt;
}
}  // namespace

double readNumber(const json& j, FieldContext& ctx) {
  if (auto v = numberOf(j, ctx)) return *v;
  // fail() throws and is declared noreturn, so no return value is needed here.
  ctx.fail("expected a number");
}

bool readBool(const json& j, FieldContext& ctx) {
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_string()) {
    // Only the exact lower-case words count after substitution; a JSON number such as 1 is
    // rejected.
    std::string s = ctx.expand(j.get<std::string>());
    if (s == "true") return true;
    if (s == "false") return false;
  }
  ctx.fail("expected true or false");
}

Vec2 readVec2(const json& j, FieldContext& ctx) {
  if (!j.is_array() || j.size() != 2) ctx.fail("expected [x, y]");
  // Each element goes through readNumber, so numeric strings with variables work here too.
  return {static_cast<float>(readNumber(j[0], ctx)), static_cast<float>(readNumber(j[1], ctx))};
}

// Returns null only when the key is absent; a key holding JSON null is still handed to the caller.
// The pointer refers into entry_, so it is valid only as long as that JSON is.
const json* FieldReader::lookup(std::string_view name) {
  auto it = entry_.find(std::string(name));
  if (it == entry_.end()) return nullptr;
  // Recorded before the value is checked, so used() holds the keys that matched a declared field,
  // whether or not their values were valid.
  used_.insert(std::string(name));
  ctx_.enter(std::string(name));
  return &*it;
}

std::string FieldReader::text(const json& j) {
  if (!j.is_string()) ctx_.fail("expected a string");
  return ctx_.expand(j.get<std::string>());
}

void FieldReader::field(std::string_view name, std::string& v) {
  if (auto* j = lookup(name)) v = text(*j);
}

void FieldReader::field(std::string_view name, int& v) {
  auto* j = lookup(name);
  if (!j) return;
  std::optional<double> d = numberOf(*j, ctx_);
  // The round trip through int rejects fractions: 2.5 becomes 2 and differs, while 3.0 or the
  // string "3" passes.
  if (!d || *d != static_cast<double>(static_cast<int>(*d))) ctx_.fail("expected an integer");
  v = static_cast<int>(*d);
}

void FieldReader::field(std::string_view name, float& v) {
  if (auto* j = lookup(name)) v = static_cast<float>(readNumber(*j, ctx_));
}

void FieldReader::field(std::string_view name, double& v) {
  if (auto* j = lookup(name)) v = readNumber(*j, ctx_);
}

void FieldReader::field(std::string_view name, bool& v) {
  if (auto* j = lookup(name)) v = readBool(*j, ctx_);
}

void FieldReader::field(std::string_view name, Color& v) {
  auto* j = lookup(name);
  if (!j) return;
  std::optional<Color> c =
      j->is_string() ? parseColor(ctx_.expand(j->get<std::string>())) : std::nullopt;
  if (!c) ctx_.fail("expected \"#RRGGBB\" or \"#RRGGBBAA\"");
  v = *c;
}

void FieldReader::field(std::string_view name, Vec2& v) {
  if (auto* j = lookup(name)) v = readVec2(*j, ctx_);
}

void FieldReader::field(std::string_view name, std::vector<std::string>& v) {
  auto* j = lookup(name);
  if (!j) return;
  if (!j->is_array()) ctx_.fail("expected a list of strings");
  // The scene's list replaces the component's default entries instead of adding to them.
  v.clear();
  for (const auto& e : *j) {
    if (!e.is_string()) ctx_.fail("expected a list of strings");
    v.push_back(ctx_.expand(e.get<std::string>()));
  }
}

void FieldReader::field(std::string_view name, std::vector<CommandBinding>& v) {
  auto* j = lookup(name);
  if (!j) return;
  static const char* kShape =
      "expected bindings {\"target\", \"command\"[, \"component\", \"argument\"]}";
  // A single binding may be written without the brackets; it is wrapped into a list of one so that
  // the loop handles both forms.
  const json list = j->is_object() ? json::array({*j}) : *j;
  if (!list.is_array()) ctx_.fail(kShape);
  v.clear();
  for (const auto& b : list) {
    // Target and command are required, component and argument are optional, and an unknown key is
    // an error rather than being ignored.
    if (!b.is_object() || !b.contains("target") || !b.contains("command")) ctx_.fail(kShape);
    CommandBinding binding;
    for (const auto& [key, value] : b.items()) {
      if (!value.is_string()) ctx_.fail(kShape);
      std::string s = ctx_.expand(value.get<std::string>());
      if (key == "target")
        binding.target = s;
      else if (key == "command")
        binding.command = s;
      else if (key == "component")
        binding.component = s;
      else if (key == "argument")
        binding.argument = s;
      else
        ctx_.fail(kShape);
    }
    v.push_back(std::move(binding));
  }
}

void FieldReader::choiceField(std::string_view name, int& index,
                              std::span<const std::string_view> names) {
  auto* j = lookup(name);
  if (!j) return;
  std::string s = j->is_string() ? ctx_.expand(j->get<std::string>()) : std::string();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == s) {
      index = static_cast<int>(i);
      return;
    }
  // Reached only when no choice matched. For the choices left and right the message reads:
  // expected one of "left", "right".
  std::string expected = "expected one of";
  for (size_t i = 0; i < names.size(); ++i)
    expected += (i ? ", \"" : " \"") + std::string(names[i]) + "\"";
  ctx_.fail(expected);
}

// Only checks the shape and expands the names; whether an object of that name exists is decided
// later by RefAssigner.
void FieldReader::pendingRef(std::string_view name, bool list) {
  auto* j = lookup(name);
  if (!j) return;
  PendingRef p{std::string(name), {}, list};
  if (list) {
    if (!j->is_array()) ctx_.fail("expected a list of object names");
    for (const auto& e : *j) {
      if (!e.is_string()) ctx_.fail("expected a list of object names");
      p.names.push_back(ctx_.expand(e.get<std::string>()));
    }
  } else if (j->is_null()) {
    // With null nothing is queued, so the reference keeps its default. An empty name is queued and
    // later sets the reference to null.
    return;
  } else if (j->is_string()) {
    p.names.push_back(ctx_.expand(j->get<std::string>()));
  } else {
    ctx_.fail("expected an object name");
  }
  // An empty list is queued as well, which makes the second pass clear the field's default
  // entries.
  pending_.push_back(std::move(p));
}

// Null means that the first pass queued nothing for this field, and callers then leave it
// untouched.
const PendingRef* RefAssigner::find(std::string_view name) {
  for (const auto& p : pending_)
    if (p.field == name) {
      ctx_.enter(p.field);
      return &p;
    }
  return nullptr;
}

Object* RefAssigner::object(const std::string& name) {
  // An empty name deliberately means no object, while an unknown name is an error.
  if (name.empty()) return nullptr;
  Object* o = resolve_(name);
  if (!o) ctx_.fail("no object named \"" + name + "\"");
  return o;
}

Component* RefAssigner::componentOn(const std::string& name,
                                    const std::function<bool(Component*)>& accepts) {
  Object* o = object(name);
  if (!o) return nullptr;
  // The callback both tests and stores: it puts the component into the caller's slot and returns
  // true if the type fits, so the search ends at the first match in component order.
  for (size_t i = 0; i < o->componentCount(); ++i)
    if (accepts(o->component(i))) return o->component(i);
  ctx_.fail("no component of the field's type on \"" + name + "\"");
}

void RefAssigner::field(std::string_view name, Ref<Object>& ref) {
  // A single reference is queued with exactly one name, so front() is valid.
  if (const PendingRef* p = find(name)) ref = object(p->names.front());
}

void RefAssigner::field(std::string_view name, std::vector<Ref<Object>>& list) {
  const PendingRef* p = find(name);
  if (!p) return;
  list.clear();
  // An empty name adds a null entry here, so the list keeps the length and order of the scene
  // data.
  for (const auto& n : p->names) list.emplace_back(object(n));
}

void RefAssigner::componentRefField(std::string_view name, ComponentRefSlot& slot) {
  const PendingRef* p = find(name);
  if (!p) return;
  // Handled here because componentOn returns on an empty name without calling the callback, which
  // would leave the old reference in the slot.
  if (p->names.front().empty()) {
    slot.set(nullptr);
    return;
  }
  componentOn(p->names.front(), [&](Component* c) { return slot.set(c); });
}

void RefAssigner::componentRefListField(std::string_view name, ComponentRefListSlot& slot) {
  const PendingRef* p = find(name);
  if (!p) return;
  slot.clear();
  // Unlike in object lists, an empty name adds nothing, so the result can be shorter than the list
  // of names.
  for (const auto& n : p->names) componentOn(n, [&](Component* c) { return slot.append(c); });
}

}  // namespace tivrel::scene
