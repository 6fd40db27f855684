#pragma once
// Reading one component's fields from its scene entry, and assigning its references once the
// whole scene is built.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "platform/engine/describer.h"

namespace tivrel::scene {

/// An error in scene data (the full message).
struct SceneError {
  std::string message;
};

/// Where a value is read: fails with a message naming the field (throws SceneError).
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  /// The text with variables substituted.
  virtual std::string expand(const std::string& text) = 0;
  /// Names the field that later errors are about.
  virtual void enter(const std::string& field) = 0;
  /// Throws SceneError with the message, prefixed by file, object and field.
  [[noreturn]] void fail(const std::string& message) { throw SceneError{locate(message)}; }
  /// The message prefixed by file, object and field.
  virtual std::string locate(const std::string& message) const = 0;
};

/// A reference field whose target names are resolved after the whole scene is built.
struct PendingRef {
  std::string field;
  std::vector<std::string> names;  // expanded; one for a single reference
  bool list = false;
};

/// Sets declared fields from the entry; collects reference fields into pending.
class FieldReader final : public Describer {
 public:
  FieldReader(const nlohmann::json& entry, FieldContext& ctx, std::vector<PendingRef>& pending)
      : entry_(entry), ctx_(ctx), pending_(pending) {}
  /// Keys of the entry that named a declared field.
  const std::set<std::string>& used() const { return used_; }

  void field(std::string_view name, std::string& v) override;
  void field(std::string_view name, int& v) override;
  void field(std::string_view name, float& v) override;
  void field(std::string_view name, double& v) override;
  void field(std::string_view name, bool& v) override;
  void field(std::string_view name, Color& v) override;
  void field(std::string_view name, Vec2& v) override;
  void field(std::string_view name, std::vector<std::string>& v) override;
  void field(std::string_view name, Ref<Object>&) override { pendingRef(name, false); }
  void field(std::string_view name, std::vector<Ref<Object>>&) override { pendingRef(name, true); }
  void field(std::string_view name, std::vector<CommandBinding>& v) override;

 protected:
  void componentRefField(std::string_view name, ComponentRefSlot&) override {
    pendingRef(name, false);
  }
  void componentRefListField(std::string_view name, ComponentRefListSlot&) override {
    pendingRef(name, true);
  }
  void choiceField(std::string_view name, int& index,
                   std::span<const std::string_view> names) override;

 private:
  const nlohmann::json* lookup(std::string_view name);
  std::string text(const nlohmann::json& j);
  void pendingRef(std::string_view name, bool list);

  const nlohmann::json& entry_;
  FieldContext& ctx_;
  std::vector<PendingRef>& pending_;
  std::set<std::string> used_;
};

/// Reads a number, an integer, a boolean, a colour or a vector from an expanded value;
/// fail() on a mismatch. Shared by component fields and object keys (rect, active).
double readNumber(const nlohmann::json& j, FieldContext& ctx);
bool readBool(const nlohmann::json& j, FieldContext& ctx);
Vec2 readVec2(const nlohmann::json& j, FieldContext& ctx);
/// Parses "#RRGGBB" or "#RRGGBBAA"; none when malformed.
std::optional<Color> parseColor(std::string_view text);

/// Assigns resolved references: objects by name, components as the first of the field's
/// type on the named object.
class RefAssigner final : public Describer {
 public:
  using Resolve = std::function<Object*(const std::string& name)>;
  RefAssigner(const std::vector<PendingRef>& pending, Resolve resolve, FieldContext& ctx)
      : pending_(pending), resolve_(std::move(resolve)), ctx_(ctx) {}

  void field(std::string_view name, Ref<Object>& ref) override;
  void field(std::string_view name, std::vector<Ref<Object>>& list) override;

 protected:
  void componentRefField(std::string_view name, ComponentRefSlot& slot) override;
  void componentRefListField(std::string_view name, ComponentRefListSlot& slot) override;

 private:
  const PendingRef* find(std::string_view name);
  Object* object(const std::string& name);
  Component* componentOn(const std::string& name, const std::function<bool(Component*)>& accepts);

  const std::vector<PendingRef>& pending_;
  Resolve resolve_;
  FieldContext& ctx_;
};

}  // namespace tivrel::scene
