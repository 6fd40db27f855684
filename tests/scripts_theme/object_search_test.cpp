// Finding objects by name and tag below a parent, showing and hiding children, and finding
// the shell.
#include "Scripts/AppHandler.h"
#include "Scripts/Functions.h"
#include "tests/scripts_theme/scripts_fixture.h"

namespace tivrel::testing {
namespace {

// Screen
//   Header          tag "Bar"
//     Title
//   Body            (hidden)
//     Card          tag "Card"
//       Avatar      tag "ProfileImage"
//     Title         tag "Card"
//   Footer
class ObjectSearchTest : public ScriptsTest {
 protected:
  // Siblings are searched in the order they are made here, so the order of these calls is part of
  // the expectations. Header's Title has to come before Body's Title, and Card before the second
  // object tagged "Card", or the searches would return the other match. Body is hidden last, which
  // puts Card, Avatar and the second Title behind an inactive object.
  void SetUp() override {
    ScriptsTest::SetUp();
    screen_ = make("Screen");
    header_ = make("Header", screen_, "Bar");
    headerTitle_ = make("Title", header_);
    body_ = make("Body", screen_);
    card_ = make("Card", body_, "Card");
    avatar_ = make("Avatar", card_, "ProfileImage");
    bodyTitle_ = make("Title", body_, "Card");
    footer_ = make("Footer", screen_);
    body_->setActive(false);
  }

  // Holds the exact text, because the tests compare whole lines. Two objects are named "Title" and
  // give the same line, so only its position in the list tells which one is meant.
  static std::string warningFor(const std::string& tag, const std::string& object) {
    return "No child tagged \"" + tag + "\" found in \"" + object + "\"";
  }

  // Borrowed from engine_, which TearDown destroys; tests must not delete them.
  Object* screen_ = nullptr;
  Object* header_ = nullptr;
  Object* headerTitle_ = nullptr;
  Object* body_ = nullptr;
  Object* card_ = nullptr;
  Object* avatar_ = nullptr;
  Object* bodyTitle_ = nullptr;
  Object* footer_ = nullptr;
};

// The "Screen" row separates the two functions: FindChildByName looks below the parent only and
// returns null, while GetChildWithName also accepts the parent itself. For "Title" both must
// return Header's child, which a depth-first walk meets before the one under Body.
TEST_F(ObjectSearchTest, NameSearchesGoDepthFirstInChildOrderThroughHiddenObjects) {
  struct Case {
    const char* name;
    Object* byName;    // FindChildByName(screen, name)
    Object* withName;  // GetChildWithName(screen, name)
  };
  const Case cases[] = {
      {"Title", headerTitle_, headerTitle_}, {"Avatar", avatar_, avatar_},
      {"Footer", footer_, footer_},          {"Screen", nullptr, screen_},
      {"Nowhere", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Functions::FindChildByName(screen_, c.name), c.byName);
    EXPECT_EQ(Functions::GetChildWithName(screen_, c.name), c.withName);
  }
  // Starting at Body reaches the other Title, so a search stays inside the subtree it is given,
  // even when the top of that subtree is hidden.
  EXPECT_EQ(Functions::FindChildByName(body_, "Title"), bodyTitle_);
  // Name searches fail silently: the "Nowhere" row has come up empty by now without a line in the
  // log, unlike a failed tag search.
  EXPECT_TRUE(logged_.at(LogLevel::Warning).empty());
  EXPECT_TRUE(logged_.at(LogLevel::Error).empty());
}

// Both Card and Body's Title carry the tag "Card"; the first in depth-first order wins. Avatar
// lies two levels below the hidden Body's parent chain and is still found.
TEST_F(ObjectSearchTest, TagSearchFindsTheFirstTaggedDescendantThroughHiddenObjects) {
  EXPECT_EQ(Functions::FindChildWithTag(screen_, "Card"), card_);
  EXPECT_EQ(Functions::FindChildWithTag(screen_, "ProfileImage"), avatar_);
  EXPECT_EQ(Functions::FindChildWithTag(card_, "Card"), nullptr);  // never the parent itself
}

// An object warns only after its whole subtree has failed, so children come before their parent:
// Title, Header, then Avatar, Card, Title, Body, then Footer and finally Screen. That makes eight
// lines, one for each object in the tree.
TEST_F(ObjectSearchTest, AFailedTagSearchWarnsForEveryObjectVisitedTheOutermostLast) {
  EXPECT_EQ(Functions::FindChildWithTag(screen_, "Music"), nullptr);
  const std::vector<std::string> expected = {
      warningFor("Music", "Title"),  warningFor("Music", "Header"), warningFor("Music", "Avatar"),
      warningFor("Music", "Card"),   warningFor("Music", "Title"),  warningFor("Music", "Body"),
      warningFor("Music", "Footer"), warningFor("Music", "Screen"),
  };
  EXPECT_EQ(logged_.at(LogLevel::Warning), expected);
}

// Once Avatar is found, the result passes up through Card, Body and Screen without a warning, and
// Footer is not reached. Two lines remain of the eight that a complete failure logs.
TEST_F(ObjectSearchTest, ASuccessfulTagSearchWarnsForEveryObjectSearchedWithoutSuccess) {
  EXPECT_EQ(Functions::FindChildWithTag(screen_, "ProfileImage"), avatar_);
  // Header's subtree was searched in vain; Body and Card were still being searched.
  const std::vector<std::string> expected = {warningFor("ProfileImage", "Title"),
                                             warningFor("ProfileImage", "Header")};
  EXPECT_EQ(logged_.at(LogLevel::Warning), expected);
}

TEST_F(ObjectSearchTest, AMissingParentIsAnErrorAndFindsNothing) {
  EXPECT_EQ(Functions::FindChildByName(nullptr, "Title"), nullptr);
  EXPECT_EQ(Functions::FindChildWithTag(nullptr, "Card"), nullptr);
  EXPECT_EQ(Functions::GetChildWithName(nullptr, "Title"), nullptr);
  const auto errors = logged_.at(LogLevel::Error);
  // One error for each of the three calls. The assertion on the count ends the test early, so the
  // loop below cannot pass on an empty list.
  ASSERT_EQ(errors.size(), 3u);
  for (const auto& line : errors)
    EXPECT_NE(line.find("Parent object is missing"), std::string::npos);
  // A null parent is reported as an error and not also as a tag that was not found, which would be
  // a warning.
  EXPECT_TRUE(logged_.at(LogLevel::Warning).empty());
}

TEST_F(ObjectSearchTest, TogglingShowsOrHidesTheDirectChildrenOnly) {
  for (bool value : {true, false}) {
    SCOPED_TRACE(value);
    // Body starts opposite to the wanted state, so a toggle that did nothing would fail. Avatar
    // starts opposite too and has to stay so: a toggle that went down the whole tree would flip
    // it.
    body_->setActive(!value);
    avatar_->setActive(!value);
    Functions::toggleAllChildrenOfObject(screen_, value);
    for (Object* child : screen_->children()) EXPECT_EQ(child->activeSelf(), value);
    EXPECT_TRUE(screen_->activeSelf());
    EXPECT_EQ(avatar_->activeSelf(), !value);  // a grandchild
  }
}

// The tag picks the parent, and only what lies below it changes. Header staying active shows that
// the tagged object itself is not toggled.
TEST_F(ObjectSearchTest, TogglingByTagUsesTheTaggedObjectsChildren) {
  Functions::toggleAllChildrenOfTag(*engine_, "Bar", false);
  EXPECT_FALSE(headerTitle_->activeSelf());
  EXPECT_TRUE(header_->activeSelf());
  Functions::toggleAllChildrenOfTag(*engine_, "Bar", true);
  EXPECT_TRUE(headerTitle_->activeSelf());

  // An unknown tag and a null parent are tolerated; the two calls together leave two warnings.
  Functions::toggleAllChildrenOfTag(*engine_, "NoSuchTag", false);
  Functions::toggleAllChildrenOfObject(nullptr, false);
  EXPECT_EQ(logged_.at(LogLevel::Warning).size(), 2u);
}

TEST_F(ObjectSearchTest, TheShellIsFoundOnTheObjectNamedAppHandler) {
  EXPECT_EQ(Functions::getAppHandler(*engine_), nullptr);
  // This object has the right tag and the right component but the wrong name, so the lookup must
  // still return null.
  make("Other", nullptr, "AppHandler")->addComponent<AppHandler>();
  EXPECT_EQ(Functions::getAppHandler(*engine_), nullptr);
  auto* shell = make("AppHandler")->addComponent<AppHandler>();
  EXPECT_EQ(Functions::getAppHandler(*engine_), shell);
}

}  // namespace
}  // namespace tivrel::testing
