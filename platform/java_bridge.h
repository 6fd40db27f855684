#pragma once
// The bridge to the phone's Java runtime, as the game uses it: Java classes opened by name,
// objects created by class name with arguments, instance and static methods called by name,
// static fields, the app's current activity, runnables on the UI thread and C++ objects that
// implement a Java interface (proxies). Values cross the bridge as JavaValue; every failure
// (unknown class, unknown method, wrong arguments, a released handle) is a JavaError whose
// message says what failed. On the desktop the classes the game calls are provided natively.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace tivrel::nativedialog {
class Dialog;
}  // namespace tivrel::nativedialog

namespace tivrel::java {

/// A failed bridge operation; the message names the class, method or argument at fault.
class JavaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JavaValue;
/// The arguments of a call, in order.
using JavaArgs = std::vector<JavaValue>;

/// The platform's side of one Java object (a desktop object, or a reference into the phone's
/// runtime). Handles share it.
class JavaInstance {
 public:
  virtual ~JavaInstance() = default;
  /// The Java class name, e.g. "android.app.AlertDialog$Builder".
  virtual std::string className() const = 0;
  /// True when the object is of this class or implements this interface.
  virtual bool isInstanceOf(const std::string& name) const { return name == className(); }
  /// Calls an instance method by name; throws JavaError for an unknown method or wrong arguments.
  virtual JavaValue call(const std::string& method, const JavaArgs& args) = 0;
};

/// A handle to a Java object, or null. Copies refer to the same object.
class JavaObject {
 public:
  /// The null reference.
  JavaObject() = default;
  /// A handle to this object (null when instance is empty).
  explicit JavaObject(std::shared_ptr<JavaInstance> instance);

  /// True for the null reference or a released handle.
  bool isNull() const { return !instance_; }
  /// True when not null.
  explicit operator bool() const { return !isNull(); }
  /// The object's class name; JavaError on null.
  std::string className() const;
  /// True when not null and of this class or interface.
  bool isInstanceOf(const std::string& name) const;
  /// Calls an instance method; JavaError on null, unknown method or wrong arguments.
  JavaValue call(const std::string& method, const JavaArgs& args = {}) const;
  /// Drops this handle's reference; the handle reads as null afterwards.
  void release() { instance_.reset(); }
  /// The platform's side, for implementations of the bridge; empty when null.
  const std::shared_ptr<JavaInstance>& instance() const { return instance_; }

  /// True when both refer to the same object (or both are null).
  friend bool operator==(const JavaObject& a, const JavaObject& b) {
    return a.instance_ == b.instance_;
  }

 private:
  std::shared_ptr<JavaInstance> instance_;
};

/// A value crossing the bridge: null, boolean, 32-bit integer, string or object.
class JavaValue {
 public:
  /// The kinds a value can hold, in the order of the variant.
  enum class Kind { Null, Bool, Int, String, Object };

  /// Null.
  JavaValue() = default;
  /// Null, written as nullptr in argument lists.
  JavaValue(std::nullptr_t) {}
  /// A boolean.
  JavaValue(bool b) : v_(b) {}
  /// A 32-bit integer.
  JavaValue(int i) : v_(i) {}
  /// A string (UTF-8).
  JavaValue(std::string s) : v_(std::move(s)) {}
  /// A string from a literal.
  JavaValue(const char* s) : v_(std::string(s)) {}
  /// An object; a null handle gives Null.
  JavaValue(JavaObject o);

  /// What the value holds (a null object reads as Null).
  Kind kind() const { return static_cast<Kind>(v_.index()); }
  /// True when the value is Null.
  bool isNull() const { return kind() == Kind::Null; }
  /// The boolean; JavaError naming both kinds when the value holds another kind.
  bool asBool() const;
  /// The integer; JavaError when the value holds another kind.
  int asInt() const;
  /// The string; JavaError when the value holds another kind.
  const std::string& asString() const;
  /// The object, or the null reference for Null; JavaError for other kinds.
  JavaObject asObject() const;

  /// The Java name of a kind: "null", "boolean", "int", "String", "Object".
  static std::string kindName(Kind kind);

 private:
  std::variant<std::monostate, bool, int, std::string, JavaObject> v_;
};

/// A C++ object implementing a Java interface by name. Wrap it in a JavaObject to pass it to
/// Java; the bridge calls invoke when Java calls one of the interface's methods.
class JavaProxy : public JavaInstance {
 public:
  /// A proxy for the interface with this Java name, e.g. "java.lang.Runnable".
  explicit JavaProxy(std::string interfaceName) : interface_(std::move(interfaceName)) {}
  /// The interface's name.
  std::string className() const override { return interface_; }
  /// Dispatches a call from Java to invoke.
  JavaValue call(const std::string& method, const JavaArgs& args) override;

 protected:
  /// Handles one call of an interface method; throw JavaError for a method it does not have.
  virtual JavaValue invoke(const std::string& method, const JavaArgs& args) = 0;

 private:
  std::string interface_;
};

/// A handle to a Java class opened by name.
class JavaClass {
 public:
  /// The platform's side of one class.
  class Definition {
   public:
    virtual ~Definition() = default;
    /// A new object from constructor arguments; JavaError when none fits.
    virtual std::shared_ptr<JavaInstance> create(const JavaArgs& args) = 0;
    /// Calls a static method; JavaError for an unknown method or wrong arguments.
    virtual JavaValue callStatic(const std::string& method, const JavaArgs& args) = 0;
    /// Reads a static field; JavaError for an unknown field.
    virtual JavaValue getStatic(const std::string& field) = 0;
  };

  /// Opens a class by its Java name; JavaError "unknown class: NAME" when there is none.
  static JavaClass open(const std::string& name);
  /// A handle to this definition.
  JavaClass(std::string name, std::shared_ptr<Definition> definition)
      : name_(std::move(name)), definition_(std::move(definition)) {}

  /// The class's Java name.
  const std::string& name() const { return name_; }
  /// Creates an object of the class (Java's new) with these constructor arguments.
  JavaObject create(const JavaArgs& args = {}) const;
  /// Calls a static method by name.
  JavaValue callStatic(const std::string& method, const JavaArgs& args = {}) const;
  /// Reads a static field by name.
  JavaValue getStatic(const std::string& field) const;
  /// Drops this handle's reference to the class; later use is a JavaError.
  void release() { definition_.reset(); }

 private:
  const std::shared_ptr<Definition>& definition() const;
  std::string name_;
  std::shared_ptr<Definition> definition_;
};

/// The app's current activity (an "android.app.Activity"); its "runOnUiThread" takes a
/// "java.lang.Runnable". The alert dialogs built on it show as the platform's own dialog.
JavaObject currentActivity();
/// The current activity whose alert dialogs show through `dialog` where the platform stands in
/// for the phone's (pass the engine's, engine().services().dialog()); null: as above.
JavaObject currentActivity(std::shared_ptr<nativedialog::Dialog> dialog);
/// A "java.lang.Runnable" proxy whose "run" calls fn.
JavaObject runnable(std::function<void()> fn);
/// True on the app's UI thread (where runnables posted to the activity run).
bool isUiThread();

}  // namespace tivrel::java
