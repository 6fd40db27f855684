// The bridge's handles and values: the same on every platform, whatever stands behind them.
#include "platform/java_bridge.h"

namespace tivrel::java {

namespace {
// Never returns, which lets the accessors read the variant straight after their kind check.
[[noreturn]] void wrongKind(JavaValue::Kind wanted, JavaValue::Kind held) {
  throw JavaError("wrong argument: expected " + JavaValue::kindName(wanted) + ", got " +
                  JavaValue::kindName(held));
}

// Wraps a C++ function as a Java object whose only method is "run", without arguments. An
// exception from the function passes through to whoever calls "run".
class RunnableProxy : public JavaProxy {
 public:
  explicit RunnableProxy(std::function<void()> fn)
      : JavaProxy("java.lang.Runnable"), fn_(std::move(fn)) {}

 protected:
  JavaValue invoke(const std::string& method, const JavaArgs& args) override {
    if (method != "run") throw JavaError("unknown method: java.lang.Runnable." + method);
    if (!args.empty()) throw JavaError("wrong arguments for java.lang.Runnable.run: expected none");
    fn_();
    return {};
  }

 private:
  std::function<void()> fn_;
};
}  // namespace

JavaObject::JavaObject(std::shared_ptr<JavaInstance> instance) : instance_(std::move(instance)) {}

std::string JavaObject::className() const {
  if (!instance_) throw JavaError("null object: no class");
  return instance_->className();
}

// A null object is an instance of nothing and does not throw, unlike className and call.
bool JavaObject::isInstanceOf(const std::string& name) const {
  return instance_ && instance_->isInstanceOf(name);
}

JavaValue JavaObject::call(const std::string& method, const JavaArgs& args) const {
  if (!instance_) throw JavaError("null object: cannot call " + method);
  return instance_->call(method, args);
}

JavaValue::JavaValue(JavaObject o) {
  // A null handle is not stored, so v_ keeps its default state and the value does not pass for an
  // Object.
  if (!o.isNull()) v_ = std::move(o);
}

bool JavaValue::asBool() const {
  if (kind() != Kind::Bool) wrongKind(Kind::Bool, kind());
  return std::get<bool>(v_);
}

int JavaValue::asInt() const {
  if (kind() != Kind::Int) wrongKind(Kind::Int, kind());
  return std::get<int>(v_);
}

// Returns a reference into this value, so it must not be used after the value is destroyed or
// reassigned.
const std::string& JavaValue::asString() const {
  if (kind() != Kind::String) wrongKind(Kind::String, kind());
  return std::get<std::string>(v_);
}

JavaObject JavaValue::asObject() const {
  // Null converts to an empty handle instead of raising the wrong-kind error, so callers that need
  // a real object must check for it.
  if (kind() == Kind::Null) return {};
  if (kind() != Kind::Object) wrongKind(Kind::Object, kind());
  return std::get<JavaObject>(v_);
}

std::string JavaValue::kindName(Kind kind) {
  switch (kind) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return "boolean";
    case Kind::Int:
      return "int";
    case Kind::String:
      return "String";
    case Kind::Object:
      return "Object";
  }
  return "unknown";
}

// Method calls on a proxy end up in the subclass's invoke, as with RunnableProxy's "run".
JavaValue JavaProxy::call(const std::string& method, const JavaArgs& args) {
  return invoke(method, args);
}

// The methods below reach the definition through this check, so using a class without one throws a
// JavaError that names it instead of dereferencing null.
const std::shared_ptr<JavaClass::Definition>& JavaClass::definition() const {
  if (!definition_) throw JavaError("released class: " + name_);
  return definition_;
}

JavaObject JavaClass::create(const JavaArgs& args) const {
  return JavaObject(definition()->create(args));
}

JavaValue JavaClass::callStatic(const std::string& method, const JavaArgs& args) const {
  return definition()->callStatic(method, args);
}

JavaValue JavaClass::getStatic(const std::string& field) const {
  return definition()->getStatic(field);
}

// The returned object owns the function and whatever it captured until the last handle to it is
// gone.
JavaObject runnable(std::function<void()> fn) {
  return JavaObject(std::make_shared<RunnableProxy>(std::move(fn)));
}

}  // namespace tivrel::java
