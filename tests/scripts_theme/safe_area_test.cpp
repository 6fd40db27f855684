// Padding a screen's content column below the safe area: the layout-group routine, the
// container routine, and the shell's choice of the current theme's column.
#include <optional>

#include "Scripts/AppHandler.h"
#include "Scripts/Functions.h"
#include "tests/scripts_theme/scripts_fixture.h"

namespace tivrel::testing {
namespace {

// A routine runner: the routines belong to the component that starts them.
struct Runner : Component {};

// Each test starts a routine on runner_, steps a frame and then reads the padding or the edges.
// The runner is a separate object so that a test can destroy the column while the routine is still
// waiting.
class SafeAreaTest : public ScriptsTest {
 protected:
  void SetUp() override {
    ScriptsTest::SetUp();
    runner_ = make("Runner")->addComponent<Runner>();
  }

  /// A vertical layout group whose first child is `firstChildHeight` high (none: no children).
  VerticalLayout* column(Object* parent, std::optional<float> firstChildHeight, int topPadding) {
    // Title has to be made first, because the padding counts half of the first child only. If Body
    // were taken instead, its 500 units would add 250.
    Object* group = make("ObjectGroup", parent);
    auto* layout = group->addComponent<VerticalLayout>();
    layout->setPadding({0, 0, topPadding, 0});
    // An empty optional leaves the group without children, which is a different case from a first
    // child of height zero.
    if (firstChildHeight) {
      make("Title", group)->rect().setSizeDelta({300, *firstChildHeight});
      make("Body", group)->rect().setSizeDelta({300, 500});
    }
    return layout;
  }

  Runner* runner_ = nullptr;
};

// Growth is the inset plus half the first child's height, plus the extra space if the flag is set.
// The game board's row gives 80 + 50 - 40 = 90; with the flag off the same -40 is ignored and the
// result is 130.
TEST_F(SafeAreaTest, TopPaddingGrowsByTheInsetHalfTheFirstChildAndTheExtraSpace) {
  struct Case {
    const char* label;
    int inset;
    std::optional<float> firstChild;
    int additional;
    bool addAdditional;
    int growth;
  };
  // The rounding rows need each other. 44.5 must become 44, which rules out rounding halves away
  // from zero (45), and 45.5 must become 46, which rules out cutting off the fraction (45). A
  // height of -1 gives -0.5 and must end as 0.
  const Case cases[] = {
      {"shell's call", 80, 100.f, 0, false, 130},
      {"game board's call", 80, 100.f, -40, true, 90},
      {"extra space not asked for", 80, 100.f, -40, false, 130},
      {"no children", 80, std::nullopt, 0, false, 80},
      {"half rounds down to even", 0, 89.f, 0, false, 44},
      {"half rounds up to even", 0, 91.f, 0, false, 46},
      {"minus half rounds to zero", 0, -1.f, 0, false, 0},
      {"no notch", 0, 100.f, 0, false, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    screen::setSafeAreaTop(c.inset);
    // The column starts with a top padding of 12 so that adding can be told from overwriting: the
    // shell's row must end at 142, not 130.
    VerticalLayout* layout = column(nullptr, c.firstChild, 12);
    runner_->startRoutine(Functions::AdjustForSafeArea(layout, c.additional, c.addAdditional));
    frame();
    EXPECT_EQ(layout->padding().top, 12 + c.growth);
    EXPECT_EQ(layout->padding().left, 0);
    // layout dangles after this; the next round builds its own column.
    engine_->destroyNow(&layout->object());
  }
}

TEST_F(SafeAreaTest, ThePaddingChangesAtTheEndOfTheFrameAndTheGroupIsLaidOutAgain) {
  screen::setSafeAreaTop(80);
  Object* canvas = make("Canvas");
  canvas->rect().setAnchorMin({0, 0});
  canvas->rect().setAnchorMax({1, 1});
  canvas->rect().setSizeDelta({0, 0});
  VerticalLayout* layout = column(canvas, 100.f, 0);
  layout->object().rect().setAnchorMin({0, 0});
  layout->object().rect().setAnchorMax({1, 1});
  layout->object().rect().setSizeDelta({0, 0});
  // Lays the tree out once before measuring, so that the later difference comes from the padding
  // alone and not from a first layout.
  rebuildLayoutNow(*canvas);
  Object* title = layout->object().child(0);
  // Corner 1 is on the top edge, and y grows upwards, so a larger top padding makes this value
  // smaller.
  const float topBefore = title->rect().worldCorners()[1].y;

  runner_->startRoutine(Functions::AdjustForSafeArea(layout, 0, false));
  // Starting the routine must not touch the padding yet; the change waits for the end of the
  // frame.
  EXPECT_EQ(layout->padding().top, 0);
  frame();
  EXPECT_EQ(layout->padding().top, 130);
  // No display lays the tree out each frame here, so this move comes from the routine.
  EXPECT_FLOAT_EQ(title->rect().worldCorners()[1].y, topBefore - 130 * screen::scale());
}

// The routine keeps no record of earlier runs: the padding is 130 after the first and 260 after
// the second. A caller must therefore run it only once for a column.
TEST_F(SafeAreaTest, EveryRunAddsTheInsetAgain) {
  screen::setSafeAreaTop(80);
  VerticalLayout* layout = column(nullptr, 100.f, 0);
  for (int run = 1; run <= 2; ++run) {
    runner_->startRoutine(Functions::AdjustForSafeArea(layout, 0, false));
    frame();
    EXPECT_EQ(layout->padding().top, 130 * run);
  }
}

// The routine resumes after its group is gone, because the runner that owns it lives on. It must
// notice this, finish instead of waiting on, and log no error.
TEST_F(SafeAreaTest, AGroupDestroyedBeforeTheEndOfTheFrameIsLeftAlone) {
  screen::setSafeAreaTop(80);
  VerticalLayout* layout = column(nullptr, 100.f, 0);
  const RoutineHandle routine =
      runner_->startRoutine(Functions::AdjustForSafeArea(layout, 0, false));
  engine_->destroyNow(&layout->object());
  frame();
  EXPECT_FALSE(runner_->routineRunning(routine));
  EXPECT_TRUE(logged_.at(LogLevel::Error).empty());
}

TEST_F(SafeAreaTest, AContainerWithoutLayoutGroupHasItsTopEdgeLowered) {
  screen::setSafeAreaTop(80);
  Object* canvas = make("Canvas");
  canvas->rect().setAnchorMin({0, 0});
  canvas->rect().setAnchorMax({1, 1});
  canvas->rect().setSizeDelta({0, 0});
  Object* container = make("ObjectGroup", canvas);
  container->rect().setAnchorMin({0, 0});
  container->rect().setAnchorMax({1, 1});
  // With stretched anchors and a centred pivot, this size leaves margins of 20 at the sides and 30
  // at top and bottom, so offsetMax starts at (-20, -30).
  container->rect().setSizeDelta({-40, -60});

  runner_->startRoutine(Functions::adjustObjectGroupSafeArea(container));
  frame();
  // The offset is replaced, not added to: adding would give -110 for y. The x part is reset to 0
  // as well, which moves the right edge out to the full screen width checked below.
  EXPECT_EQ(container->rect().offsetMax(), (Vec2{0, -80}));
  const auto corners = container->rect().worldCorners();
  EXPECT_FLOAT_EQ(corners[2].y, static_cast<float>(screen::height()) - 80);
  EXPECT_FLOAT_EQ(corners[2].x, static_cast<float>(screen::width()));
}

// With an inset of 80 and a first child of 100 units, a padded column here ends at 80 + 50 = 130
// and an untouched one stays at 0.
class HandleSafeAreaTest : public SafeAreaTest {
 protected:
  void SetUp() override {
    SafeAreaTest::SetUp();
    screen::setSafeAreaTop(80);
    shell_ = make("AppHandler", nullptr, "AppHandler")->addComponent<AppHandler>();
  }

  /// A theme root holding the content column a level down, as the screens have it.
  VerticalLayout* themeRoot(const std::string& name) {
    // The group sits two levels below the root, so tests get back to the root with
    // parent()->parent().
    Object* root = make(name);
    return column(make("SafeArea", root), 100.f, 0);
  }

  AppHandler* shell_ = nullptr;
};

TEST_F(HandleSafeAreaTest, PadsTheColumnOfTheCurrentThemeOnly) {
  struct Case {
    const char* mode;
    bool padsDark;
  };
  for (const auto& c : {Case{"light", false}, Case{"dark", true}}) {
    SCOPED_TRACE(c.mode);
    preferences::setString("ColorMode", c.mode);
    VerticalLayout* light = themeRoot("Light");
    VerticalLayout* dark = themeRoot("Dark");
    // Cleared in each round, so that the true seen afterwards was set by this call. It is already
    // set before the frame runs, while the padding itself changes only in frame().
    shell_->safeAreaFixed = false;
    shell_->HandleSafeArea();
    EXPECT_TRUE(shell_->safeAreaFixed);
    frame();
    EXPECT_EQ(light->padding().top, c.padsDark ? 0 : 130);
    EXPECT_EQ(dark->padding().top, c.padsDark ? 130 : 0);
    // Both roots go before the next round; a leftover "Light" or "Dark", already padded, could
    // otherwise be the one found by name.
    engine_->destroyNow(light->object().parent()->parent());
    engine_->destroyNow(dark->object().parent()->parent());
  }
}

// Both roots are named "Light", so only the field singles out the second. No ColorMode is stored
// in this test, which means the light theme is current.
TEST_F(HandleSafeAreaTest, TheShellsRootFieldComesBeforeTheObjectFoundByName) {
  VerticalLayout* byName = themeRoot("Light");
  VerticalLayout* inField = themeRoot("Light");
  shell_->Light = inField->object().parent()->parent();
  shell_->HandleSafeArea();
  frame();
  EXPECT_EQ(byName->padding().top, 0);
  EXPECT_EQ(inField->padding().top, 130);
}

TEST_F(HandleSafeAreaTest, AnInactiveObjectGroupIsStillFoundAndPadded) {
  VerticalLayout* light = themeRoot("Light");
  // The parent is hidden only during the call, so the search has to pass through an inactive
  // object, while the routine finishes on a visible one.
  light->object().parent()->setActive(false);
  shell_->HandleSafeArea();
  light->object().parent()->setActive(true);
  frame();
  EXPECT_EQ(light->padding().top, 130);
}

// A layout group under another name is not taken as a substitute. The shell still sets its flag,
// so a screen without an ObjectGroup counts as done, not as failed.
TEST_F(HandleSafeAreaTest, ARootWithoutObjectGroupKeepsItsLayoutAndCountsAsHandled) {
  Object* root = make("Light");
  auto* content = make("Content", root)->addComponent<VerticalLayout>();
  shell_->HandleSafeArea();
  frame();
  EXPECT_TRUE(shell_->safeAreaFixed);
  EXPECT_EQ(content->padding().top, 0);
  // The unchanged offset shows that the container routine was not run on Content either.
  EXPECT_EQ(root->child(0)->rect().offsetMax(), (Vec2{50, 50}));  // the default 100 x 100
  EXPECT_TRUE(logged_.at(LogLevel::Error).empty());
}

// Without a layout group there is no padding to change, so the shell uses the container routine:
// offsetMax goes from the default (50, 50) to (0, -80).
TEST_F(HandleSafeAreaTest, AnObjectGroupWithoutLayoutGroupIsLowered) {
  Object* root = make("Light");
  Object* group = make("ObjectGroup", root);
  shell_->HandleSafeArea();
  frame();
  EXPECT_EQ(group->rect().offsetMax(), (Vec2{0, -80}));
}

TEST_F(HandleSafeAreaTest, AMissingThemeRootIsLoggedAndRetriedUntilItSucceeds) {
  // Starts as true so that the failed call has to clear it, which marks the work as still to be
  // done.
  shell_->safeAreaFixed = true;
  make("Dark");  // the other theme's root does not count
  shell_->HandleSafeArea();
  EXPECT_FALSE(shell_->safeAreaFixed);
  const auto errors = logged_.at(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 can match only at the very start, so this checks the prefix of the line.
  EXPECT_EQ(errors[0].rfind("Error handling safe area: ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find("Light"), std::string::npos) << errors[0];

  // The root appears only after the failed call, and a plain second call is enough to recover.
  VerticalLayout* light = themeRoot("Light");
  shell_->HandleSafeArea();
  EXPECT_TRUE(shell_->safeAreaFixed);
  frame();
  EXPECT_EQ(light->padding().top, 130);
}

}  // namespace
}  // namespace tivrel::testing
