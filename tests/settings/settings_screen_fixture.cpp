/*
 * Puts the settings scene on screen for the tests, with a live backend behind it and a scripted
 * gallery in front. The services and their data folder are built once per suite and shared by its
 * tests, while the engine wiring, picker and backend component belong to one test. A test calls
 * openSettings first, since the other helpers look things up in the scene it loads.
 */
#include "tests/settings/settings_screen_fixture.h"

#include "Scripts/AppHandler.h"
#include "Scripts/FirebaseHandler.h"
#include "Scripts/Functions.h"
#include "platform/capture.h"
#include "platform/preferences.h"

namespace tivrel::testing {

// The answer is copied now but delivered through the main thread's queue, so the caller has its
// permission result before the callback runs, and changing answer later does not affect a request
// already made.
gallery::Permission ScriptedPicker::pickImage(gallery::PickedImage callback, const std::string&,
                                              const std::string& mimeType) {
  asked.push_back(mimeType);
  mainthread::post([callback = std::move(callback), path = answer] { callback(path); });
  return gallery::Permission::Granted;
}

void SettingsScreenTest::SetUpTestSuite() {
  MainScreenTest::SetUpTestSuite();
  servicesData_ = std::make_unique<TempDir>();
  datafolder::set(servicesData_->path().string());
  services_ = std::make_unique<app::GameServices>(app::AppOptions{});
}

// Undoes the setup in reverse: the services go before the folder they were started on.
void SettingsScreenTest::TearDownTestSuite() {
  services_.reset();
  datafolder::set("");
  servicesData_.reset();
}

void SettingsScreenTest::SetUp() {
  MainScreenTest::SetUp();
  services_->configureComponents(*engine_);
  engine_->services().setGallery(picker_);
}

void SettingsScreenTest::TearDown() { MainScreenTest::TearDown(); }

void SettingsScreenTest::openSettings(const std::string& colorMode, bool signedIn) {
  openScene(colorMode);
  Object* holder = engine_->createObject("FirebaseHandler");
  holder->setTag("FirebaseHandler");
  // The holder is made in the main scene, so without this loading the settings scene would leave
  // backend_ dangling.
  holder->keepAcrossScenes();
  backend_ = holder->addComponent<FirebaseHandler>();
  // Waiting for either outcome lets a failed start end the wait at once instead of using up the
  // frame limit.
  stepUntil([&] { return backend_->IsFirebaseInitialized() || backend_->startupFailure(); });
  ASSERT_TRUE(backend_->IsFirebaseInitialized());
  shell().firebase = backend_;
  if (signedIn) {
    const auto signIn = backend_->SignInAnonymouslyAsync();
    stepUntil([&] { return signIn.done(); });
    ASSERT_TRUE(signIn.result().ok() && signIn.result().value());
    const auto provisioned =
        backend_->HandleFirestoreUser(*signIn.result().value(), loginType::ANONYMOUS, "דנה");
    stepUntil([&] { return provisioned.done(); });
    ASSERT_TRUE(provisioned.result().ok()) << provisioned.result().error().message;
    shell().user = provisioned.result().value();
  }
  ASSERT_TRUE(engine_->loadSceneNow("SettingsScene")) << engine_->lastSceneError();
  frame();
}

SettingsHandler& SettingsScreenTest::settings() const {
  SettingsHandler* s = shown("SettingsHandler").getComponent<SettingsHandler>();
  if (!s) throw std::runtime_error("no SettingsHandler in the scene");
  return *s;
}

User& SettingsScreenTest::user() const { return *shell().user; }

void SettingsScreenTest::changeTheme() {
  settings().changeColorMode();
  // Read back from the shell, not flipped, because the controller refuses the switch during a
  // username edit and the lookups must then stay on the old theme.
  colorMode_ = shell().isDarkModeEnabled() ? "dark" : "light";
}

std::string SettingsScreenTest::spriteOf(const std::string& name) const {
  const Image* image = themed(name).getComponent<Image>();
  return image ? image->sprite() : "<no image>";
}

InputField& SettingsScreenTest::usernameField() const {
  InputField* field = themed("UsernameInput").getComponent<InputField>();
  if (!field) throw std::runtime_error("no input field on UsernameInput");
  return *field;
}

}  // namespace tivrel::testing
