// The sign-up popup through the router, in the shell's sign-in scene against the real service:
// the save button holds only the action given to it last, an invalid name keeps the popup and
// its action, and the popup's look follows the typed name in both themes.
#include "Scripts/Functions.h"
#include "platform/preferences.h"
#include "tests/shell/shell_fixture.h"

namespace tivrel::testing {
namespace {

// The tests build the sign-in scene, open the username popup through the router, type into its
// field and press save, then step the engine until the shell reports that initialization has
// finished. Sign-ins and save attempts are counted from the log, which shows a doubled action that
// the final user alone would not reveal. Tests that sign in wait for the backend first; the ones
// about the popup's look never save and skip that wait.
class RouterSignUpTest : public ShellTest {
 protected:
  /// The component of that type on the active object of that name; throws when missing.
  template <class T>
  T& on(const char* name) const {
    // Searched on every call, so the result reflects the objects active at that moment.
    Object* object = engine.findByName(name);
    T* component = object ? object->getComponent<T>() : nullptr;
    if (!component) throw std::runtime_error(std::string("nothing to look at on ") + name);
    return *component;
  }
  Button& saveButton() const { return on<Button>("SaveUsernameButton"); }
  std::string errorText() const { return on<Label>("Error").text(); }
  // Counts from the start of the test's log, so 0 proves that no attempt was made and 1 that none
  // was repeated.
  std::size_t anonymousSignIns() const {
    return logs
        .starting(LogLevel::Info, "[FirebaseSignIn] Trying to sign in with login type: ANONYMOUS")
        .size();
  }
  std::string spriteOf(const char* name) const { return on<Image>(name).sprite(); }
};

// Declared ahead to break a cycle: the parameter struct holds a function taking this class, and
// this class derives from an interface over that struct.
class SaveActionTest;

struct EarlierAction {
  const char* name;
  /// What gave the save button an action before the anonymous popup is opened.
  void (*before)(SaveActionTest&);
};

class SaveActionTest : public RouterSignUpTest,
                       public ::testing::WithParamInterface<EarlierAction> {
 public:
  // Public and static so that the table outside the class can name it. A failed ASSERT here leaves
  // only this helper; the test body still goes on.
  static void openAndClose(SaveActionTest& t) {
    t.router->openSignUpPopup(nullptr);
    ASSERT_TRUE(t.shown("Card"));
    // Disabled by hand so that the later check proves closing the popup enables it again.
    t.signInButton->setInteractable(false);
    t.router->closeUsernamePopup();
    EXPECT_FALSE(t.shown("Card"));
    EXPECT_TRUE(t.signInButton->interactable()) << "the sign-in buttons work again";
  }
  static void googleFlow(SaveActionTest& t) {
    t.google.claims = {
        {"sub", "google-latin"}, {"name", "Noa Levi"}, {"email", "noa@example.test"}};
    t.shell->startRoutine(t.shell->ChooseSignIn(loginType::GOOGLE, std::nullopt));
    // Waits for both the popup and the end of the sign-in routine, so that closing does not happen
    // while the routine is still running. The popup is left with an action from the other login
    // type.
    t.stepUntil([&] { return t.shown("Card") && !t.shell->signInRunning(); });
    t.router->closeUsernamePopup();
  }
};

TEST_P(SaveActionTest, AValidNameStartsExactlyOneAnonymousSignIn) {
  buildScene();
  waitForBackend();
  GetParam().before(*this);
  router->openSignUpPopup(nullptr);
  ASSERT_TRUE(shown("Card"));
  usernameField->setText("דניאל1");
  EXPECT_TRUE(saveButton().click());
  // The second press comes before any step. Its result is not checked; what matters is that it
  // adds no second sign-in.
  saveButton().click();
  stepUntil([&] { return shell->initializationFinished; });

  EXPECT_EQ(anonymousSignIns(), 1u);
  // This prefix matches a save under any login type. Together with the full line below, a count of
  // 1 in both means the only save was the anonymous one and no earlier action ran too.
  EXPECT_EQ(logs.starting(LogLevel::Info, "[FirebaseSignIn] Attempting to save username: ").size(),
            1u);
  EXPECT_EQ(logs.starting(LogLevel::Info,
                          "[FirebaseSignIn] Attempting to save username: דניאל1 "
                          "with login type: ANONYMOUS")
                .size(),
            1u);
  ASSERT_TRUE(shell->user);
  EXPECT_EQ(shell->user->username, "דניאל1");
  EXPECT_EQ(shell->user->loginType, loginType::ANONYMOUS);
}

INSTANTIATE_TEST_SUITE_P(
    Before, SaveActionTest,
    ::testing::Values(EarlierAction{"Nothing", [](SaveActionTest&) {}},
                      EarlierAction{"AnEarlierOpening", SaveActionTest::openAndClose},
                      EarlierAction{"TheGoogleSignIn", SaveActionTest::googleFlow}),
    [](const auto& info) { return std::string(info.param.name); });

struct InvalidName {
  const char* name;
  const char* typed;
};

class InvalidNameTest : public RouterSignUpTest,
                        public ::testing::WithParamInterface<InvalidName> {};

TEST_P(InvalidNameTest, SaysWhyAndKeepsThePopupAndItsSaveAction) {
  buildScene();
  waitForBackend();
  router->openSignUpPopup(nullptr);
  usernameField->setText(GetParam().typed);
  EXPECT_TRUE(saveButton().click());
  // One step gives a wrongly started sign-in the chance to show up before the checks below.
  engine.step();
  EXPECT_EQ(errorText(), "שם המשתמש יכיל 01-2 תווים בעברית ומספרים בלבד");
  EXPECT_TRUE(shown("Card"));
  EXPECT_FALSE(Functions::FindChildByName(&saveButton().object(), "Loader")->activeSelf());
  EXPECT_EQ(anonymousSignIns(), 0u);

  // The popup is not opened again, so a successful save here proves that the refused name left the
  // save action in place.
  usernameField->setText("דני1");
  EXPECT_TRUE(saveButton().click());
  // Checked without a step: the click itself clears the old error and shows the loader.
  EXPECT_EQ(errorText(), "");
  EXPECT_TRUE(Functions::FindChildByName(&saveButton().object(), "Loader")->activeSelf());
  stepUntil([&] { return shell->initializationFinished; });
  EXPECT_EQ(anonymousSignIns(), 1u);
  ASSERT_TRUE(shell->user);
  EXPECT_EQ(shell->user->username, "דני1");
}

// Each row breaks one rule: too short, too long with eleven letters, the wrong alphabet, or a
// space inside. The accepted name in the test has three Hebrew letters and a digit.
INSTANTIATE_TEST_SUITE_P(Names, InvalidNameTest,
                         ::testing::Values(InvalidName{"OneLetter", "ד"},
                                           InvalidName{"ElevenLetters", "אבגדהוזחטיכ"},
                                           InvalidName{"LatinLetters", "dani"},
                                           InvalidName{"WithASpace", "דנ י"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PopupLook {
  const char* name;
  const char* colorMode;
  const char* typed;
  const char* saveButton;
  const char* inputBackground;
};

class PopupLookTest : public RouterSignUpTest, public ::testing::WithParamInterface<PopupLook> {};

TEST_P(PopupLookTest, FollowsTheTypedNameInTheTheme) {
  const PopupLook& c = GetParam();
  // Stored before the scene is built, so that the scene comes up in this theme.
  preferences::setString("ColorMode", c.colorMode);
  buildScene();
  router->openSignUpPopup(nullptr);
  usernameField->setText(c.typed);
  // Read straight after the text is set, with no step between: the look changes as part of the
  // text change.
  EXPECT_EQ(spriteOf("SaveUsernameButton"), c.saveButton);
  EXPECT_EQ(spriteOf("UsernameTextInputBackground"), c.inputBackground);
}

// The disabled save button uses the sprite from the Light folder in both themes, while the input
// background follows the theme.
INSTANTIATE_TEST_SUITE_P(
    Looks, PopupLookTest,
    ::testing::Values(PopupLook{"LightValid", "light", "דני",
                                "Images/SplashScreen/Light/saveUsernameButton",
                                "Images/SplashScreen/Light/enterUsernameGreen"},
                      PopupLook{"LightInvalid", "light", "ד",
                                "Images/SplashScreen/Light/saveUsernameButtonDisabled",
                                "Images/SplashScreen/Light/enterUsernameYellow"},
                      PopupLook{"DarkValid", "dark", "דני",
                                "Images/SplashScreen/Dark/saveUsernameButton",
                                "Images/SplashScreen/Dark/enterUsernameGreen"},
                      PopupLook{"DarkInvalid", "dark", "dani",
                                "Images/SplashScreen/Light/saveUsernameButtonDisabled",
                                "Images/SplashScreen/Dark/enterUsernameYellow"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tivrel::testing
