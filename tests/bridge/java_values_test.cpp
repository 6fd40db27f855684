// Values and handles crossing the bridge.
#include <gtest/gtest.h>

#include "platform/java_bridge.h"

namespace tivrel::java {
namespace {

using Kind = JavaValue::Kind;

// A value with the kind it must report and the name of that kind, which is the wording used in the
// bridge's argument errors.
struct KindCase {
  JavaValue value;
  Kind kind;
  std::string name;
};

TEST(JavaValue, HoldsEachKindAndNamesItTheJavaWay) {
  // A null can be made in three ways, and a null object handle counts as Null, not Object. The
  // literal row matters because C++ prefers turning a char pointer into a bool over building a
  // std::string, so without its own handling "text" would become a boolean.
  const std::vector<KindCase> cases = {
      {JavaValue(), Kind::Null, "null"},
      {JavaValue(nullptr), Kind::Null, "null"},
      {JavaValue(JavaObject()), Kind::Null, "null"},
      {JavaValue(true), Kind::Bool, "boolean"},
      {JavaValue(-3), Kind::Int, "int"},
      {JavaValue("text"), Kind::String, "String"},
      {JavaValue(std::string("text")), Kind::String, "String"},
      {JavaValue(runnable([] {})), Kind::Object, "Object"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.kind(), c.kind) << c.name;
    EXPECT_EQ(JavaValue::kindName(c.value.kind()), c.name);
  }
  EXPECT_EQ(JavaValue(-3).asInt(), -3);
  EXPECT_TRUE(JavaValue(true).asBool());
  EXPECT_EQ(JavaValue("שלום").asString(), "שלום");
  // Null may be read as an object and gives a null handle, whereas the next test expects reading
  // null as a boolean to throw.
  EXPECT_TRUE(JavaValue(nullptr).asObject().isNull());
}

// Reading does not convert between kinds: "1" is not parsed into the number 1, and 1 is not
// printed as text.
TEST(JavaValue, ReadingAnotherKindNamesBoth) {
  struct Case {
    std::function<void()> read;
    std::string message;
  };
  const std::vector<Case> cases = {
      {[] { JavaValue("1").asInt(); }, "expected int, got String"},
      {[] { JavaValue(1).asString(); }, "expected String, got int"},
      {[] { JavaValue().asBool(); }, "expected boolean, got null"},
      {[] { JavaValue(false).asObject(); }, "expected Object, got boolean"},
  };
  for (const auto& c : cases) {
    try {
      c.read();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const JavaError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(JavaObject, NullAndReleasedHandlesRefuseCalls) {
  int runs = 0;
  JavaObject task = runnable([&] { ++runs; });
  JavaObject copy = task;
  // The runnable has run by the time call returns, so the counter can be checked at once without
  // waiting.
  task.call("run");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(copy, task);

  // Releasing empties this one handle. The object is shared with the copy, which keeps it alive
  // and callable.
  task.release();
  EXPECT_TRUE(task.isNull());
  EXPECT_THROW(task.call("run"), JavaError);
  EXPECT_THROW(JavaObject().className(), JavaError);
  copy.call("run");  // the copy still holds the object
  EXPECT_EQ(runs, 2);
}

// A proxy hands its interface name to the base class and receives the calls made on it in invoke,
// where it picks the method by name.
class Greeter : public JavaProxy {
 public:
  Greeter() : JavaProxy("org.example.Greeter") {}

 protected:
  JavaValue invoke(const std::string& method, const JavaArgs& args) override {
    // Without this check an unknown method such as "wave" would be answered as a greeting or fail
    // on its missing arguments.
    if (method != "greet") throw JavaError("unknown method: org.example.Greeter." + method);
    // For the arguments "דנה" and 7 this gives "שלום דנה 7", which then converts to a String
    // value. at() throws if an argument is missing.
    return "שלום " + args.at(0).asString() + " " + std::to_string(args.at(1).asInt());
  }
};

TEST(JavaProxy, ImplementsItsInterfaceByName) {
  // The handle shares ownership of the proxy, so the test needs no pointer of its own.
  JavaObject greeter(std::make_shared<Greeter>());
  EXPECT_EQ(greeter.className(), "org.example.Greeter");
  EXPECT_TRUE(greeter.isInstanceOf("org.example.Greeter"));
  EXPECT_FALSE(greeter.isInstanceOf("java.lang.Runnable"));
  EXPECT_EQ(greeter.call("greet", {"דנה", 7}).asString(), "שלום דנה 7");
  EXPECT_THROW(greeter.call("wave"), JavaError);

  JavaObject task = runnable([] {});
  EXPECT_TRUE(task.isInstanceOf("java.lang.Runnable"));
  // A runnable's run takes no arguments, and an extra one is refused rather than ignored.
  EXPECT_THROW(task.call("run", {1}), JavaError);
}

}  // namespace
}  // namespace tivrel::java
