/*
 * Runs the backend component against a real local server and lets tests look at both sides. The
 * identity provider and the server are started once per suite, while the engine, clients,
 * preferences and log capture are new for each test. SetUp prepares the thread, clock, preferences
 * and clients, startBackend then adds the component and steps frames until it has answered, and
 * TearDown destroys the scene objects while the clients still exist.
 */
#include "tests/backend/backend_fixture.h"

#include <mutex>

#include "app/backend_wiring.h"
#include "platform/preferences.h"
#include "platform/task.h"

namespace tivrel::testing {

struct LogLines::State {
  mutable std::mutex mutex;
  std::vector<std::pair<LogLevel, std::string>> lines;
};

LogLines::LogLines() : state_(std::make_shared<State>()) {
  // The sink holds its own share of the state, not a pointer to this object, so the lines and
  // their mutex live as long as the sink does.
  sink_ = log::addSink([state = state_](LogLevel level, std::string_view text) {
    std::lock_guard lock(state->mutex);
    state->lines.emplace_back(level, std::string(text));
  });
}

LogLines::~LogLines() { log::removeSink(sink_); }

std::vector<std::string> LogLines::at(LogLevel level) const { return starting(level, ""); }

std::vector<std::string> LogLines::starting(LogLevel level, std::string_view prefix) const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> out;
  for (const auto& [l, text] : state_->lines) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (l == level && text.rfind(prefix, 0) == 0) out.push_back(text);
  }
  return out;
}

UtcTime testStartTime() {
  using namespace std::chrono;
  return sys_days{year{2026} / 3 / 5} + hours{10};
}

Task<GoogleAccount> ProviderGoogleSignIn::signIn() {
  // A set failure ends the call before account_ is touched, so the account of an earlier sign-in
  // stays.
  if (failure) return Task<GoogleAccount>::fromError(*failure);
  GoogleAccount account;
  account.idToken = provider_.idToken(claims);
  // Claims that are absent become empty strings, while photoUrl is assigned only when a picture
  // claim exists.
  account.subject = claims.value("sub", "");
  account.displayName = claims.value("name", "");
  account.email = claims.value("email", "");
  if (claims.contains("picture")) account.photoUrl = claims["picture"].get<std::string>();
  account_ = account;
  return Task<GoogleAccount>::fromResult(account);
}

void BackendTest::SetUpTestSuite() {
  // The provider comes first because the server's configuration asks it for its keys URL.
  provider_ = std::make_unique<LocalIdentityProvider>();
  service_ = std::make_unique<RunningService>([](server::ServerConfig& config) {
    config.googleClientId = LocalIdentityProvider::kClientId;
    config.googleIssuer = LocalIdentityProvider::kIssuer;
    config.googleKeysUrl = provider_->keysUrl();
  });
}

void BackendTest::TearDownTestSuite() {
  // Reverse order of the start: the server goes before the provider whose keys it uses.
  service_.reset();
  provider_.reset();
}

BackendTest::BackendTest() : engine(std::make_unique<VirtualClock>(1.0 / 60.0)) {}

void BackendTest::SetUp() {
  mainthread::adoptCurrentThread();
  // The cast holds because the constructor gives the engine a VirtualClock.
  static_cast<VirtualClock&>(engine.clock()).setUtcNow(testStartTime());
  // The backend keeps unsent saves in the preference store: one of this test's own.
  preferences::open(clientData.file("preferences"));
  services = std::make_unique<cloud::CloudServices>(cloud::ServiceEndpoint{service_->baseUrl(), {}},
                                                    clientData.path());
}

void BackendTest::TearDown() {
  // The component goes before the clients it holds.
  for (Object* root : engine.roots()) engine.destroyNow(root);
  // Runs what is still queued, including anything posted during the destruction, while the clients
  // are alive; otherwise it would be left for the next test.
  mainthread::drain();
}

BackendConfig BackendTest::config() {
  GoogleSignInConfig signIn;
  signIn.issuer = LocalIdentityProvider::kIssuer;
  signIn.clientId = LocalIdentityProvider::kClientId;
  return app::backendConfig(*services, notifications, google, signIn, clientData.path());
}

FirebaseHandler& BackendTest::startBackend(const BackendConfig& configuration) {
  // Configured before the component is added, so the settings are in place when it starts.
  FirebaseHandler::configure(engine, configuration);
  Object* holder = engine.createObject("Backend");
  holder->setTag("FirebaseHandler");
  auto* backend = holder->addComponent<FirebaseHandler>();
  // A failed start-up ends the wait too, so a returned backend is not necessarily initialized.
  stepUntil([&] { return backend->IsFirebaseInitialized() || backend->startupFailure(); });
  return *backend;
}

AuthUser BackendTest::signInAnonymously() {
  // A failure is recorded without stopping the test, and the caller goes on with a default
  // AuthUser.
  const auto user = await(services->auth().signInAnonymously());
  if (!user) {
    ADD_FAILURE() << "anonymous sign-in failed: " << user.error().message;
    return {};
  }
  return user.value();
}

server::Storage& BackendTest::storage() {
  // Opened on first use and kept for the rest of the test. It is a second connection to the
  // database file in the running server's data folder, so seeded documents reach the server
  // without a request.
  if (!storage_) {
    storage_ = server::openSqliteStorage(
        (std::filesystem::path(service_->dataDir()) / "tivrel.sqlite3").string());
  }
  return *storage_;
}

std::optional<nlohmann::json> BackendTest::stored(const std::string& collection,
                                                  const std::string& id) {
  return storage().get(collection, id);
}

}  // namespace tivrel::testing
