/*
 * Builds by hand the named and tagged objects that the shell works with, then drives it frame by
 * frame up to a signed-in user. A test calls buildScene first, since the shell pointer is null
 * until then; signIn waits for the backend itself. Preferences and reachability are process-wide,
 * so SetUp and TearDown set them around each test.
 */
#include "tests/shell/shell_fixture.h"

#include "platform/app_info.h"
#include "platform/preferences.h"

namespace tivrel::testing {
namespace {

Object* child(Engine& engine, Object* parent, const std::string& name, bool active = true) {
  Object* object = engine.createObject(name, parent);
  object->setActive(active);
  return object;
}

}  // namespace

void ShellTest::SetUp() {
  BackendTest::SetUp();
  preferences::open(preferencesDir.path());
  // A fixed answer, so that the host's own network cannot decide a result.
  appinfo::setReachabilityOverride(appinfo::Reachability::ViaLocalAreaNetwork);
}

void ShellTest::TearDown() {
  BackendTest::TearDown();
  // Lifted again, or the last value set by a test would leak into the next one.
  appinfo::setReachabilityOverride(std::nullopt);
}

void ShellTest::buildScene(const BackendConfig& configuration) {
  // Done before the backend component exists, so that it starts with this configuration.
  FirebaseHandler::configure(engine, configuration);
  child(engine, engine.createObject("Light"), "ObjectGroup");
  Object* backend = engine.createObject("FirebaseHandler");
  backend->setTag("FirebaseHandler");
  backend->addComponent<FirebaseHandler>();
  router = engine.createObject("UI")->addComponent<UiHandler>();
  engine.createObject("Loader")->addComponent<Image>();
  Object* buttons = engine.createObject("SignInButtons");
  signInButton = child(engine, buttons, "AnonymousSignInButton")->addComponent<Button>();
  // Starts disabled, so a test that finds it enabled knows the shell did it.
  signInButton->setInteractable(false);

  Object* popup = engine.createObject("SignInPopup");
  popup->setTag("SignInPopup");
  Object* card = child(engine, popup, "Card", false);
  Object* save = child(engine, card, "SaveUsernameButton");
  save->addComponent<Image>();
  save->addComponent<Button>();
  child(engine, save, "Loader", false)->addComponent<Image>();
  Object* field = child(engine, card, "UsernameTextInputBackground");
  field->addComponent<Image>();
  usernameField = field->addComponent<InputField>();
  child(engine, card, "Error")->addComponent<Label>();

  // Only the message child is hidden; the tagged holder stays active and can be found while there
  // is nothing to show.
  for (const char* tag : {"NoInternet", "StartupFailure"}) {
    Object* holder = engine.createObject(std::string(tag) + "Holder");
    holder->setTag(tag);
    child(engine, holder, std::string(tag) + "Message", false)->addComponent<Label>();
  }
  Object* newVersion = engine.createObject("NewVersionPopup");
  child(engine, newVersion, "NewVersionCard", false)->addComponent<Image>();

  // Added last, so that the shell's first frame meets a complete scene.
  Object* holder = engine.createObject("AppHandler");
  holder->setTag("AppHandler");
  shell = holder->addComponent<AppHandler>();
  engine.step();
}

void ShellTest::waitForBackend() {
  stepUntil([this] {
    FirebaseHandler* backend = FirebaseHandler::of(engine);
    // A failed start-up ends the wait too, which lets tests run against a service that does not
    // answer.
    return backend && (backend->IsFirebaseInitialized() || backend->startupFailure());
  });
  engine.step();
  engine.step();
}

std::string ShellTest::signIn() {
  waitForBackend();
  shell->startRoutine(shell->ChooseSignIn(loginType::ANONYMOUS, "דני"));
  stepUntil([&] { return shell->initializationFinished; });
  // Empty if the initialization finished without a user.
  return shell->user ? shell->user->id : std::string();
}

nlohmann::json ShellTest::userDocument(const std::string& id) {
  return waitForDocument(id, [](const nlohmann::json&) { return true; });
}

// Relies on findByName passing over inactive objects.
bool ShellTest::shown(const std::string& name) const { return engine.findByName(name) != nullptr; }

// The cast is unchecked: the engine must have been built with a VirtualClock.
void ShellTest::setNow(UtcTime now) { static_cast<VirtualClock&>(engine.clock()).setUtcNow(now); }

}  // namespace tivrel::testing
