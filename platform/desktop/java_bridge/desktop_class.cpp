/*
 * Gives the desktop's Java classes their default refusals and their argument checks, all reported
 * as JavaError. DesktopClass throws for whatever a subclass does not override. The free functions
 * are meant to be called in order: expectArgs settles the number and kinds of arguments, after
 * which expectInstance can look at an object's class.
 */
#include "platform/desktop/java_bridge/desktop_class.h"

#include <vector>

namespace tivrel::java::desktop {

namespace {
std::string kindList(const std::vector<JavaValue::Kind>& kinds) {
  std::string text = "(";
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (i) text += ", ";
    text += JavaValue::kindName(kinds[i]);
  }
  return text + ")";
}

// The allowance goes one way: null fits an Object parameter but not a String one.
bool fits(JavaValue::Kind expected, JavaValue::Kind given) {
  return given == expected ||
         (expected == JavaValue::Kind::Object && given == JavaValue::Kind::Null);
}
}  // namespace

std::shared_ptr<JavaInstance> DesktopClass::create(const JavaArgs&) {
  throw JavaError("no constructor: " + name_);
}

JavaValue DesktopClass::callStatic(const std::string& method, const JavaArgs&) {
  unknownMethod(name_, method);
}

JavaValue DesktopClass::getStatic(const std::string& field) {
  throw JavaError("unknown field: " + name_ + "." + field);
}

void unknownMethod(const std::string& className, const std::string& method) {
  throw JavaError("unknown method: " + className + "." + method);
}

void expectArgs(const std::string& where, const JavaArgs& args,
                std::initializer_list<JavaValue::Kind> expected) {
  std::vector<JavaValue::Kind> wanted(expected);
  std::vector<JavaValue::Kind> given;
  for (const auto& a : args) given.push_back(a.kind());
  bool ok = given.size() == wanted.size();
  // The sizes are compared first, so wanted[i] stays in range. For (String, Object), the arguments
  // (String, null) pass, while (String) alone throws.
  for (size_t i = 0; ok && i < given.size(); ++i) ok = fits(wanted[i], given[i]);
  if (!ok) {
    throw JavaError("wrong arguments for " + where + ": expected " + kindList(wanted) + ", got " +
                    kindList(given));
  }
}

void expectInstance(const std::string& where, const JavaValue& arg, const std::string& className,
                    bool nullable) {
  if (arg.isNull() && nullable) return;
  // A null argument becomes a null object, which is an instance of nothing, so it is refused here
  // when not nullable.
  if (!arg.asObject().isInstanceOf(className)) {
    throw JavaError("wrong arguments for " + where + ": expected " + className + ", got " +
                    (arg.isNull() ? std::string("null") : arg.asObject().className()));
  }
}

}  // namespace tivrel::java::desktop
