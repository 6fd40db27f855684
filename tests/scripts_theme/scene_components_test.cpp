// The game components as scene data builds them: registered by name, fields set from the
// file, and the players kept once across scene loads.
#include <set>
#include <string>

#include "Scripts/AppHandler.h"
#include "Scripts/MusicHandler.h"
#include "Scripts/SoundHandler.h"
#include "Scripts/Spinner.h"
#include "tests/scripts_theme/scripts_fixture.h"

namespace tivrel::testing {
namespace {

// The shell, both players and a themed screen whose content column has a 100-unit title.
constexpr const char* kScene = R"({
  "themes": {"Light": {}, "Dark": {}},
  "objects": [
    {"name": "AppHandler", "tag": "AppHandler",
     "components": [{"type": "AppHandler", "Light": "Light", "Dark": "Dark"}]},
    {"name": "Music", "tag": "Music",
     "components": [{"type": "AudioSource", "clip": "Sounds/bg", "loop": true,
                     "playOnAwake": false},
                    {"type": "MusicHandler"}]},
    {"name": "SoundHandler", "tag": "SoundHandler",
     "components": [{"type": "AudioSource", "playOnAwake": false}, {"type": "SoundsHandler"}]},
    {"themed": true,
     "children": [{"name": "ObjectGroup", "components": [{"type": "VerticalLayout"}],
                   "children": [{"name": "Title", "rect": {"sizeDelta": [300, 100]}}]}]}
  ]
})";

using SceneComponentsTest = ScriptsTest;

TEST_F(SceneComponentsTest, TheComponentTypesAreRegisteredByName) {
  for (const char* name : {"AppHandler", "MusicHandler", "SoundsHandler"}) {
    SCOPED_TRACE(name);
    const ComponentType* type = registry::findByName(name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->make()->typeName(), name);
  }
}

TEST_F(SceneComponentsTest, TheShellsRootsComeFromTheSceneAndItsColumnIsPadded) {
  screen::setSafeAreaTop(80);
  writeScene("MainScene", kScene);
  ASSERT_TRUE(engine_->loadSceneNow("MainScene")) << engine_->lastSceneError();
  auto* shell = engine_->findByName("AppHandler")->getComponent<AppHandler>();
  ASSERT_NE(shell, nullptr);
  ASSERT_TRUE(shell->Light);
  ASSERT_TRUE(shell->Dark);
  EXPECT_EQ(shell->Light->name(), "Light");
  EXPECT_EQ(shell->Dark->name(), "Dark");

  preferences::setString("ColorMode", "dark");
  shell->HandleDarkMode(shell->Light.get(), shell->Dark.get());
  shell->HandleSafeArea();
  frame();
  auto padding = [](Object* root) {
    return root->child(0)->getComponent<VerticalLayout>()->padding().top;
  };
  EXPECT_EQ(padding(shell->Dark.get()), 130);
  EXPECT_EQ(padding(shell->Light.get()), 0);
  EXPECT_TRUE(shell->safeAreaFixed);
}

TEST_F(SceneComponentsTest, ReloadingASceneKeepsOnePlayerOfEachAndTheMusicGoesOn) {
  writeScene("MainScene", kScene);
  ASSERT_TRUE(engine_->loadSceneNow("MainScene")) << engine_->lastSceneError();
  Object* music = engine_->findWithTag("Music");
  Object* effects = engine_->findWithTag("SoundHandler");
  ASSERT_NE(music, nullptr);
  ASSERT_NE(effects, nullptr);
  EXPECT_TRUE(music->getComponent<AudioSource>()->isPlaying());

  engine_->loadScene("MainScene");
  frame();  // the load applies at the end of this frame
  frame();  // the new scene's music player removes itself at the end of its first frame
  EXPECT_EQ(engine_->findAllWithTag("Music"), std::vector<Object*>{music});
  EXPECT_TRUE(music->getComponent<AudioSource>()->isPlaying());
  EXPECT_EQ(audio::history().size(), 1u);  // the first track was never started again
  EXPECT_EQ(engine_->findAllWithTag("SoundHandler").size(), 2u);
  runSeconds(2.1);
  EXPECT_EQ(engine_->findAllWithTag("SoundHandler"), std::vector<Object*>{effects});
}

TEST_F(SceneComponentsTest, ALoaderTurnsOnlyWhileItsImageIsShown) {
  Object* loader = make("Loader");
  Image* image = loader->addComponent<Image>();
  image->setSprite("Images/Common/loader");
  loader->addComponent<Spinner>();
  std::set<std::string> frames;
  for (int i = 0; i < 60; ++i) {  // one second
    frame();
    frames.insert(image->sprite());
  }
  EXPECT_EQ(frames.size(), static_cast<size_t>(Spinner::kFrames));
  EXPECT_EQ(frames.count("Images/Common/loader_1"), 1u);

  image->setEnabled(false);
  const std::string still = image->sprite();
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(image->sprite(), still);
}

}  // namespace
}  // namespace tivrel::testing
