// The shell in the game's own scenes (loaded from the game's resources), in-process against the
// real service: log-out returns to the sign-in scene, whose copy of the shell offers the
// buttons and leaves; a Google sign-in left unfinished in the browser gives way to the cancel
// button and to another sign-in button.
#include <gtest/gtest.h>

#include <atomic>

#include "Scripts/MusicHandler.h"
#include "app/game_setup.h"
#include "platform/app_info.h"
#include "platform/desktop/google_signin/desktop_google_signin.h"
#include "platform/preferences.h"
#include "platform/resources.h"
#include "tests/shell/shell_fixture.h"

namespace tivrel::testing {
namespace {

class ShellSceneTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    static const bool registered = (app::registerComponentTypes(), true);
    (void)registered;
    resources::setRoot(TIVREL_RESOURCES);
    app::prepareEngine(engine);
    FirebaseHandler::configure(engine, config());
  }
  void TearDown() override {
    ShellTest::TearDown();
    resources::setRoot("");
  }
  Button* button(const std::string& name) {
    Object* holder = engine.findByName(name);
    return holder ? holder->getComponent<Button>() : nullptr;
  }
  /// Clicks the shown button of this name; fails the test when it cannot be clicked.
  void click(const std::string& name) {
    Button* shownButton = button(name);
    ASSERT_NE(shownButton, nullptr) << name;
    EXPECT_TRUE(shownButton->click()) << name;
  }
};

// The shipped music player starts the home track and keeps both tracks going past their ends.
TEST_F(ShellSceneTest, TheShippedMusicLoopsTheHomeAndTheGameTracks) {
  ASSERT_TRUE(engine.loadSceneNow("SplashScreen")) << engine.lastSceneError();
  Object* player = engine.findWithTag("Music");
  ASSERT_NE(player, nullptr);
  auto* source = player->getComponent<AudioSource>();
  auto* music = player->getComponent<MusicHandler>();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(music, nullptr);
  for (const char* track : {"home", "game"}) {
    SCOPED_TRACE(track);
    music->changeMusic(track);
    EXPECT_EQ(source->clip(), music->musics[track]);
    EXPECT_TRUE(source->loop());
    for (int frame = 0; frame < 20 * 60; ++frame) engine.step();  // longer than either track
    EXPECT_TRUE(source->isPlaying());
  }
}

TEST_F(ShellSceneTest, LogOutReturnsToTheSignInButtonsWithOneShell) {
  ASSERT_TRUE(engine.loadSceneNow("SplashScreen")) << engine.lastSceneError();
  Ref<AppHandler> original(engine.findWithTag("AppHandler")->getComponent<AppHandler>());
  stepUntil([&] {
    return button("AnonymousSignInButton") && button("AnonymousSignInButton")->interactable();
  });
  original->startRoutine(original->ChooseSignIn(loginType::ANONYMOUS, "שירה"));
  stepUntil([&] { return engine.sceneName() == "MainScene"; });
  engine.step();
  ASSERT_TRUE(original);
  EXPECT_EQ(original->currentScene, "MainScene");

  original->logOut();
  stepUntil([&] { return engine.sceneName() == "SplashScreen"; });
  for (int frame = 0; frame < 3; ++frame) engine.step();

  ASSERT_TRUE(original) << "the shell survives the log-out";
  EXPECT_EQ(engine.findAllWithTag("AppHandler").size(), 1u);
  ASSERT_NE(button("AnonymousSignInButton"), nullptr);
  EXPECT_TRUE(button("AnonymousSignInButton")->interactable());
  EXPECT_EQ(engine.findByName("Loader"), nullptr);
  EXPECT_FALSE(preferences::has("SavedLogin"));
  EXPECT_FALSE(original->user);
}

/// The sign-in scene with the real desktop Google sign-in against the tests' identity
/// provider, in a browser that the player opens and never finishes.
class UnfinishedGoogleSignInTest : public ShellSceneTest {
 protected:
  void SetUp() override {
    ShellSceneTest::SetUp();
    BackendConfig configuration = config();
    configuration.googleSignIn = &desktopGoogle;
    configuration.google.authorizationEndpoint = provider().authorizationEndpoint();
    configuration.google.tokenEndpoint = provider().tokenEndpoint();
    FirebaseHandler::configure(engine, configuration);
  }
  void TearDown() override {
    // No sign-in outlives the test that started it.
    if (desktopGoogle.cancel("the test has ended"))
      stepUntil([&] { return !shell || !shell->signInRunning(); });
    ShellSceneTest::TearDown();
  }
  /// Loads the sign-in scene in the theme and runs frames until the browser has been opened,
  /// through the Google button or by the automatic sign-in of a saved Google login.
  void openTheBrowser(const std::string& colorMode, bool savedLogin) {
    preferences::setString("ColorMode", colorMode);
    if (savedLogin) {
      const SavedLogin saved{"google-user", static_cast<std::int32_t>(loginType::GOOGLE)};
      preferences::setString("SavedLogin", saved.ToJson());
    }
    ASSERT_TRUE(engine.loadSceneNow("SplashScreen")) << engine.lastSceneError();
    shell = engine.findWithTag("AppHandler")->getComponent<AppHandler>();
    if (!savedLogin) {
      stepUntil([&] {
        return button("GoogleSignInButton") && button("GoogleSignInButton")->interactable();
      });
      click("GoogleSignInButton");
    }
    stepUntil([&] { return browserOpened > 0 && shown("CancelSignInButton"); });
  }
  /// The name of the root above an object: the theme it is drawn in.
  static std::string rootOf(Object* object) {
    while (object && object->parent()) object = object->parent();
    return object ? object->name() : "";
  }

  std::atomic<int> browserOpened{0};
  desktop::DesktopGoogleSignIn desktopGoogle{[this](const std::string&) {
    ++browserOpened;
    return true;
  }};
};

struct UnfinishedCase {
  const char* name;
  const char* colorMode;
  bool savedLogin;
};

class CancelButtonTest : public UnfinishedGoogleSignInTest,
                         public ::testing::WithParamInterface<UnfinishedCase> {};

TEST_P(CancelButtonTest, GivesUpTheBrowserAndBringsTheSignInButtonsBack) {
  const UnfinishedCase& c = GetParam();
  openTheBrowser(c.colorMode, c.savedLogin);
  EXPECT_EQ(rootOf(engine.findByName("CancelSignInButton")),
            std::string(c.colorMode) == "dark" ? "Dark" : "Light");
  EXPECT_TRUE(shell->signInRunning());

  click("CancelSignInButton");
  stepUntil([&] { return !shell->signInRunning(); });
  engine.step();

  EXPECT_FALSE(shown("CancelSignInButton"));
  for (const char* name : {"GoogleSignInButton", "AnonymousSignInButton"}) {
    ASSERT_NE(button(name), nullptr) << name;
    EXPECT_TRUE(button(name)->interactable()) << name;
  }
  EXPECT_EQ(engine.findByName("Loader"), nullptr);
  EXPECT_FALSE(shell->user);
  EXPECT_EQ(engine.sceneName(), "SplashScreen");
  Object* line = engine.findByName("SignInFailureMessage");
  ASSERT_NE(line, nullptr) << "the screen says the sign-in was given up";
  EXPECT_EQ(line->getComponent<Label>()->text(), "הכניסה עם גוגל בוטלה");
  EXPECT_EQ(
      logs.starting(LogLevel::Info, "[AppHandler] The player cancelled the Google sign-in").size(),
      1u);
  EXPECT_EQ(logs.starting(LogLevel::Error,
                          "Google Sign-In failed: Google sign-in was cancelled: "
                          "the player cancelled it")
                .size(),
            1u);
}

INSTANTIATE_TEST_SUITE_P(Starts, CancelButtonTest,
                         ::testing::Values(UnfinishedCase{"GoogleButtonLight", "light", false},
                                           UnfinishedCase{"GoogleButtonDark", "dark", false},
                                           UnfinishedCase{"SavedLoginLight", "light", true},
                                           UnfinishedCase{"SavedLoginDark", "dark", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnfinishedGoogleSignInTest, TheGuestButtonCancelsTheBrowserAndSignsTheGuestIn) {
  openTheBrowser("light", false);
  click("AnonymousSignInButton");
  engine.findByName("UsernameTextInputBackground")->getComponent<InputField>()->setText("שירה");
  click("SaveUsernameButton");
  engine.step();
  EXPECT_EQ(engine.findByName("SignInFailureMessage"), nullptr)
      << "a sign-in given up for another is no failure to tell";
  stepUntil([&] { return engine.sceneName() == "MainScene"; });

  ASSERT_TRUE(shell->user);
  EXPECT_EQ(shell->user->loginType, loginType::ANONYMOUS);
  EXPECT_EQ(shell->user->username, "שירה");
  EXPECT_EQ(shell->GetSavedLogin()->loginType, static_cast<std::int32_t>(loginType::ANONYMOUS));
  EXPECT_TRUE(
      logs.starting(LogLevel::Warning, "[AppHandler] A sign-in is already running").empty());
  EXPECT_EQ(logs.starting(LogLevel::Error,
                          "Google Sign-In failed: Google sign-in was cancelled: "
                          "the ANONYMOUS sign-in was chosen instead")
                .size(),
            1u);
}

// The remote service's network lost on one screen: each screen loaded after that shows its
// own dialog at once, although the connectivity has not changed since.
TEST_F(ShellSceneTest, AScreenLoadedWithoutNetworkShowsItsDialog) {
  ASSERT_TRUE(engine.loadSceneNow("SplashScreen")) << engine.lastSceneError();
  Ref<AppHandler> shell(engine.findWithTag("AppHandler")->getComponent<AppHandler>());
  stepUntil([&] {
    return button("AnonymousSignInButton") && button("AnonymousSignInButton")->interactable();
  });
  shell->startRoutine(shell->ChooseSignIn(loginType::ANONYMOUS, "שירה"));
  stepUntil([&] { return engine.sceneName() == "MainScene"; });
  appinfo::setReachabilityOverride(appinfo::Reachability::NotReachable);
  engine.step();
  EXPECT_NE(engine.findByName("NoInternetCard"), nullptr);
  for (const char* scene : {"GameScene", "SettingsScene", "MainScene"}) {
    SCOPED_TRACE(scene);
    engine.loadScene(scene);
    stepUntil([&] { return engine.sceneName() == scene; });
    engine.step();
    EXPECT_NE(engine.findByName("NoInternetCard"), nullptr);
  }
  appinfo::setReachabilityOverride(appinfo::Reachability::ViaLocalAreaNetwork);
  engine.step();
  EXPECT_EQ(engine.findByName("NoInternetCard"), nullptr);
  appinfo::setReachabilityOverride(std::nullopt);
}

}  // namespace
}  // namespace tivrel::testing
