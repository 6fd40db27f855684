/*
 * Builds a fresh engine, display and signed-in user around the real game scene for each test, and
 * drives it frame by frame. Setup ends with the backend component running, and openScene then adds
 * the shell and effects objects, loads the scene and steps it until the word is there. Input
 * helpers click buttons directly, and the waiting helpers step the engine until a condition holds
 * or game time has passed. The word service and the peer are shared by the whole program, while
 * everything else belongs to one test and is released engine first.
 */
#include "tests/puzzle/game_scene_fixture.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Scripts/AppHandler.h"
#include "Scripts/SoundHandler.h"
#include "app/backend_wiring.h"
#include "platform/audio.h"
#include "platform/crypto.h"
#include "platform/log.h"
#include "platform/motion.h"
#include "platform/preferences.h"
#include "platform/resources.h"
#include "tests/cloud/await_task.h"
#include "tests/support/headless_game.h"

namespace tivrel::testing {

namespace {
// With the 1 ms sleep after each frame, a wait lasts at least 20 seconds of real time before it
// fails.
constexpr int kMostFrames = 20000;

/// The server and the peer, started once for the whole test program.
class Services : public ::testing::Environment {
 public:
  void SetUp() override {
    GameSceneTest::service_ = std::make_unique<WordService>();
    GameSceneTest::peer_ = std::make_unique<NikudPeer>();
  }
  void TearDown() override {
    GameSceneTest::peer_.reset();
    GameSceneTest::service_.reset();
  }
};
// Registered during static initialisation, before the tests run. The framework takes ownership of
// the object, and the variable exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const services =
    ::testing::AddGlobalTestEnvironment(new Services);
}  // namespace

std::vector<std::string> lettersOf(const std::string& text) { return crypto::utf8Characters(text); }

void GameSceneTest::SetUpTestSuite() { prepareHeadlessGame(); }

void GameSceneTest::SetUp() {
  mainthread::adoptCurrentThread();
  // The data folder is a member of the fixture, so preferences set by one test do not reach the
  // next.
  preferences::open(data_.file("preferences"));
  engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>());
  display_ = ui::Display::open(screen_);
  ASSERT_NE(display_, nullptr);
  engine_->setFrameStages(display_.get());
  ui::setSpriteResolver([](const std::string& p) { return resources::find(p); });
  // "GameScene" is looked up as "Scenes/GameScene".
  engine_->setSceneResolver(
      [](const std::string& name) { return resources::find("Scenes/" + name); });
  auth_ = std::make_unique<cloud::CloudAuth>(cloud::ServiceEndpoint{service_->baseUrl(), {}},
                                             data_.file("client"));
  const auto signedIn = awaitTask(auth_->signInAnonymously());
  ASSERT_TRUE(signedIn.ok()) << signedIn.error().message;
  database_ = std::make_unique<cloud::CloudDatabase>(
      cloud::ServiceEndpoint{service_->baseUrl(), {}}, *auth_);
  // The default for every test; one that needs another answer sets its own address after SetUp.
  GameHandler::setNikudBaseAddress(*engine_, peer_->base("/known"));
  user_ = std::make_shared<User>(loginType::ANONYMOUS, signedIn.value().uid, std::nullopt, "", "");
  startBackend();
}

// The backend component as the program wires it, on the engine, kept across scenes. Its object
// is not tagged: the shell made here finds no backend and starts none of the sign-in, as the
// shell the sign-in scene leaves behind has already done it.
void GameSceneTest::startBackend() {
  backendServices_ = std::make_unique<cloud::CloudServices>(
      cloud::ServiceEndpoint{service_->baseUrl(), {}}, data_.file("backend"));
  const auto signedIn = awaitTask(backendServices_->auth().signInAnonymously());
  ASSERT_TRUE(signedIn.ok()) << signedIn.error().message;
  notifications_ = std::make_unique<desktop::DesktopNotifications>("tivrel");
  googleSignIn_ = std::make_unique<desktop::DesktopGoogleSignIn>();
  FirebaseHandler::configure(*engine_,
                             app::backendConfig(*backendServices_, *notifications_, *googleSignIn_,
                                                GoogleSignInConfig{}, data_.file("backend-data")));
  Object* holder = engine_->createObject("FirebaseHandler");
  auto* started = holder->addComponent<FirebaseHandler>();
  holder->keepAcrossScenes();
  // A reported startup failure ends the wait too, so the check below fails at once instead of
  // after the full frame limit.
  runUntil([started] { return started->IsFirebaseInitialized() || started->startupFailure(); });
  ASSERT_TRUE(started->IsFirebaseInitialized()) << "the backend did not start";
}

FirebaseHandler& GameSceneTest::backend() const {
  FirebaseHandler* started = FirebaseHandler::of(*engine_);
  if (!started) throw std::runtime_error("the test's engine has no backend component");
  return *started;
}

void GameSceneTest::TearDown() {
  // The backend component goes with the engine, before the clients it holds.
  engine_.reset();
  // The engine holds a plain pointer to the display as its frame stages, so the display has to
  // outlive it.
  display_.reset();
  googleSignIn_.reset();
  notifications_.reset();
  backendServices_.reset();
  audio::clearHistory();
}

void GameSceneTest::openScene(const std::string& colorMode, std::optional<GameState> solo,
                              bool waitForWord) {
  preferences::setString("ColorMode", colorMode);
  // Without a given game the user's stored games stay untouched.
  if (solo) user_->games.solo = *solo;
  Object* shell = engine_->createObject("AppHandler");
  shell->setTag("AppHandler");
  shell->addComponent<AppHandler>()->user = user_;
  // Loading the scene below would otherwise discard the shell, and the effects object likewise.
  shell->keepAcrossScenes();
  Object* effects = engine_->createObject("SoundHandler");
  effects->setTag("SoundHandler");
  effects->addComponent<AudioSource>();
  effects->addComponent<SoundsHandler>();
  effects->keepAcrossScenes();
  ASSERT_TRUE(engine_->loadSceneNow("GameScene")) << engine_->lastSceneError();
  // Taken before the first frame, so that frame's time counts towards the scene's delays.
  openedAt_ = engine_->clock().gameTime();
  frame();
  ASSERT_NE(handler().gameState, nullptr) << "the game did not start";
  if (waitForWord) runUntil([this] { return handler().isWordFetched; });
}

// The condition is tested before each frame, so one that already holds costs none. A failure here
// returns only from this function, and the caller carries on.
void GameSceneTest::runUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < kMostFrames && !condition(); ++i) {
    frame();
    // Server answers arrive in real time while the engine's clock is virtual; the pause gives them
    // time to come.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(condition()) << "the awaited state never came";
}

void GameSceneTest::runFor(double seconds) {
  const double until = engine_->clock().gameTime() + seconds;
  while (engine_->clock().gameTime() < until) frame();
}

// Opened at 2.0 and now at 2.5, a request for 1.1 runs to 3.1, where runFor(1.1) would run to 3.6.
void GameSceneTest::runToSecondsAfterOpening(double seconds) {
  while (engine_->clock().gameTime() < openedAt_ + seconds) frame();
}

// Looked up anew on each call, so after a reload it gives the new scene's component; a reference
// kept from before must not be used.
GameHandler& GameSceneTest::handler() const {
  Object* o = engine_->findByName("GameHandler");
  EXPECT_NE(o, nullptr);
  GameHandler* g = o ? o->getComponent<GameHandler>() : nullptr;
  if (!g) throw std::runtime_error("no GameHandler in the scene");
  return *g;
}

Cell& GameSceneTest::cell(int row, int position) const {
  Cell* c = handler().tries ? handler().tries->getCell(row, position) : nullptr;
  if (!c)
    throw std::runtime_error("no cell " + std::to_string(row) + "," + std::to_string(position));
  return *c;
}

LetterKey& GameSceneTest::key(const std::string& letter) const {
  const auto found = handler().keyboard.find(letter);
  if (found == handler().keyboard.end() || !found->second)
    throw std::runtime_error("no key " + letter);
  return *found->second;
}

void GameSceneTest::clickButtonOf(Object* object) {
  ASSERT_NE(object, nullptr);
  Button* button = object->getComponent<Button>();
  ASSERT_NE(button, nullptr) << object->name();
  button->click();
}

// No frame runs between the letters.
void GameSceneTest::type(const std::string& letters) {
  for (const std::string& letter : lettersOf(letters)) press(letter);
}

// The click itself marks the check as pending, so the wait cannot end before it starts. A row that
// is not full starts no check, and the wait returns at once.
void GameSceneTest::enterAndAwaitAnswer() {
  pressEnter();
  runUntil([this] { return !GameHandlerTestAccess::checkPending(handler()); });
}

// The answer has to come first: the row only begins to move once it is handled, so a wait for
// stillness alone could end too early.
void GameSceneTest::enterAndWait() {
  enterAndAwaitAnswer();
  runUntil([this] { return !handler().tries->moving(); });
}

void GameSceneTest::settle() {
  frame();  // what a click started begins with the next frame
  runUntil([] { return motion::running() == 0; });
}

// Gives the text even while the label is hidden; enterLabelShown tells whether it is visible.
std::string GameSceneTest::enterLabel() const {
  const Label* label = handler().EnterKey->getComponentInChildren<Label>(true);
  return label ? label->text() : "";
}

bool GameSceneTest::enterLabelShown() const {
  const Label* label = handler().EnterKey->getComponentInChildren<Label>(true);
  return label && label->enabled();
}

Color GameSceneTest::enterFace() const {
  return handler().EnterKey->getComponent<Image>()->color();
}

// The image's enabled flag decides, since the loader object can be present without showing.
bool GameSceneTest::loaderShown() const {
  Object* loader = engine_->findWithTag("Loader");
  return loader && loader->getComponent<Image>()->enabled();
}

}  // namespace tivrel::testing
