// The shell in the game's own scenes (loaded from the game's resources), in-process against the
// real service: log-out returns to the sign-in scene, whose copy of the shell offers the
// buttons and leaves.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "platform/app_info.h"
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
    FirebaseHandler::configure(config());
  }
  void TearDown() override {
    ShellTest::TearDown();
    resources::setRoot("");
  }
  Button* button(const std::string& name) {
    Object* holder = engine.findByName(name);
    return holder ? holder->getComponent<Button>() : nullptr;
  }
};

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
