#pragma once
// Building blocks of the desktop's own Java classes: a class definition that has nothing
// unless a subclass gives it, and the argument checks every method starts with.
#include <initializer_list>
#include <string>

#include "platform/java_bridge.h"

namespace tivrel::java::desktop {

/// A class definition without constructors, static methods or static fields; subclasses
/// override what their class has.
class DesktopClass : public JavaClass::Definition {
 public:
  explicit DesktopClass(std::string name) : name_(std::move(name)) {}
  /// JavaError: the class has no public constructor.
  std::shared_ptr<JavaInstance> create(const JavaArgs& args) override;
  /// JavaError: unknown static method.
  JavaValue callStatic(const std::string& method, const JavaArgs& args) override;
  /// JavaError: unknown static field.
  JavaValue getStatic(const std::string& field) override;
  /// The class's Java name.
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

/// Throws "unknown method: CLASS.METHOD".
[[noreturn]] void unknownMethod(const std::string& className, const std::string& method);

/// Checks the arguments of where ("CLASS.METHOD") against the expected kinds; an Object
/// parameter also takes null. Throws "wrong arguments for WHERE: expected (...), got (...)".
void expectArgs(const std::string& where, const JavaArgs& args,
                std::initializer_list<JavaValue::Kind> expected);

/// Checks that an Object argument is of the class or interface (or null when nullable).
void expectInstance(const std::string& where, const JavaValue& arg, const std::string& className,
                    bool nullable);

}  // namespace tivrel::java::desktop
