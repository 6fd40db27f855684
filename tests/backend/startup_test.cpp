// Start-up of the backend: the single live component, the check of this device's own
// prerequisites, the lowest usable version, and push messages shown as local notifications.
#include <atomic>
#include <fstream>

#include "server/admin.h"
#include "tests/backend/backend_fixture.h"

namespace tivrel::testing {
namespace {

// Each test brings up a real backend object through startBackend and judges it by what it leaves
// behind: its own state, the captured log lines, stored documents and shown notifications.
// Whatever a case changes, in the configuration or in storage, is changed before startBackend
// runs. Reads that go to the service come after an anonymous sign-in and are awaited as tasks,
// whose failure is separate from an empty result. Two tables drive the repeated cases, one for
// prerequisites that are missing and one for the stored version document.
class StartupTest : public BackendTest {};

TEST_F(StartupTest, StartsWithTheServicesAndConfiguresGoogleSignIn) {
  FirebaseHandler& backend = startBackend();
  EXPECT_TRUE(backend.IsFirebaseInitialized());
  EXPECT_FALSE(backend.startupFailure().has_value());
  EXPECT_EQ(FirebaseHandler::of(engine), &backend);
  EXPECT_EQ(backend.database, &services->database());
  ASSERT_TRUE(google.configured.has_value());
  EXPECT_EQ(google.configured->clientId, LocalIdentityProvider::kClientId);
  EXPECT_EQ(backend.getUser(), nullptr);
  EXPECT_TRUE(logs.at(LogLevel::Error).empty());
}

// One way to break a working configuration and the prerequisite that must then be reported.
// Because spoil is a plain function pointer, the lambdas in the table cannot capture; the scratch
// folder reaches them as an argument.
struct MissingPrerequisite {
  const char* name;
  void (*spoil)(BackendConfig&, const std::string& scratch);
  BackendPrerequisite expected;
};

class MissingPrerequisiteTest : public BackendTest,
                                public ::testing::WithParamInterface<MissingPrerequisite> {};

TEST_P(MissingPrerequisiteTest, IsLoggedOnceAndLeavesTheBackendNotInitialised) {
  BackendConfig configuration = config();
  GetParam().spoil(configuration, clientData.path());
  FirebaseHandler& backend = startBackend(configuration);
  // Stepping ten frames after the failure shows that the message is not repeated per frame: the
  // line count below must still be one.
  for (int frame = 0; frame < 10; ++frame) engine.step();
  EXPECT_FALSE(backend.IsFirebaseInitialized());
  EXPECT_EQ(backend.database, nullptr);
  EXPECT_EQ(backend.startupFailure(), GetParam().expected);
  const auto lines =
      logs.starting(LogLevel::Error, "Could not resolve all Firebase dependencies: ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Could not resolve all Firebase dependencies: " +
                          std::string(FirebaseHandler::PrerequisiteName(GetParam().expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingPrerequisiteTest,
    ::testing::Values(
        MissingPrerequisite{"NoDatabase",
                            [](BackendConfig& c, const std::string&) { c.database = nullptr; },
                            BackendPrerequisite::MissingConfiguration},
        MissingPrerequisite{"NoDataFolder",
                            [](BackendConfig& c, const std::string&) { c.dataFolder.clear(); },
                            BackendPrerequisite::MissingConfiguration},
        MissingPrerequisite{"DataFolderIsAFile",
                            [](BackendConfig& c, const std::string& scratch) {
                              // The path is set, so this is not a missing configuration, but it
                              // names a regular file. The temporary stream closes at the end of
                              // its statement, which leaves the file on disk before the backend
                              // starts.
                              c.dataFolder = scratch + "/plain-file";
                              std::ofstream(c.dataFolder) << "not a folder";
                            },
                            BackendPrerequisite::DataFolderNotWritable},
        MissingPrerequisite{"EmbeddedServiceNotListening",
                            [](BackendConfig& c, const std::string&) {
                              // Only the probe is replaced and the rest of the configuration stays
                              // usable, so the expected value can come from this check alone.
                              c.embeddedServiceListening = [] { return false; };
                            },
                            BackendPrerequisite::EmbeddedServiceNotListening}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, ARemoteServiceThatIsDownShowsUpAsAFailedSignInNotAStuckStart) {
  // A port that was just free: nothing answers there.
  std::string deadUrl;
  {
    // The service lives only in this inner block; its address is copied out so that it outlasts
    // the service.
    RunningService gone;
    deadUrl = gone.baseUrl();
  }
  cloud::CloudServices down({deadUrl, {}}, clientData.path());
  BackendConfig configuration = config();
  configuration.database = &down.database();
  configuration.auth = &down.auth();
  configuration.storage = &down.files();
  configuration.push = &down.push();
  FirebaseHandler& backend = startBackend(configuration);
  EXPECT_TRUE(backend.IsFirebaseInitialized());

  // Two layers are checked: the task itself succeeds, while the optional inside it is empty
  // because nobody was signed in. Code that looks only at ok() would miss the failed sign-in.
  const auto user = await(backend.SignInAnonymouslyAsync());
  ASSERT_TRUE(user.ok()) << user.error().message;
  EXPECT_FALSE(user.value().has_value());
  EXPECT_EQ(logs.starting(LogLevel::Error, "Anonymous Firebase sign-in failed: ").size(), 1u);
  // The configuration holds raw pointers into down, a local of this test, while the engine belongs
  // to the fixture and lives longer. Destroying the backend here keeps it from outliving the
  // services it points to.
  engine.destroyNow(&backend.object());
}

TEST_F(StartupTest, ALaterCopyDestroysItsObjectAndStartsNothing) {
  FirebaseHandler& first = startBackend();
  Object* copy = engine.createObject("Backend copy");
  copy->setTag("FirebaseHandler");
  copy->addComponent<FirebaseHandler>();
  // The reference is taken before the step because the object is destroyed by the end of it;
  // afterwards the raw pointer must not be used, and only the reference can tell that the object
  // has gone.
  Ref<Object> copyRef(copy);
  engine.step();
  EXPECT_FALSE(copyRef);
  EXPECT_EQ(FirebaseHandler::of(engine), &first);
}

// An empty document means that none is stored. The expected numbers are in the order x, y, z, so
// {"x": 1, "y": 4, "z": 0} must read as {1, 4, 0}.
struct VersionCase {
  const char* name;
  std::optional<nlohmann::json> document;
  std::array<std::int32_t, 3> expected;
  bool warned;
};

class VersionTest : public BackendTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionTest, ReadsTheLowestUsableVersion) {
  if (GetParam().document) {
    storage().put("settings", "currentVersion", *GetParam().document);
  } else {
    // Removing the document explicitly makes the absent case independent of whatever the storage
    // held before.
    storage().remove("settings", "currentVersion");
  }
  FirebaseHandler& backend = startBackend();
  signInAnonymously();
  const auto version = await(backend.GetCurrentVersion());
  ASSERT_TRUE(version.ok()) << version.error().message;
  EXPECT_EQ(version.value(), GetParam().expected);
  EXPECT_EQ(
      logs.starting(LogLevel::Warning, "Document not found, returning default version").size(),
      GetParam().warned ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionTest,
                         ::testing::Values(VersionCase{"Present",
                                                       nlohmann::json{{"x", 1}, {"y", 4}, {"z", 0}},
                                                       {1, 4, 0},
                                                       false},
                                           VersionCase{"Absent", std::nullopt, {0, 0, 0}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike an absent document, which gives the default 0, 0, 0 with a warning, a document whose y is
// the text "four" makes the whole task fail. The message must name the field in quotes.
TEST_F(StartupTest, AVersionDocumentWithoutANumberFails) {
  storage().put("settings", "currentVersion", {{"x", 1}, {"y", "four"}, {"z", 0}});
  FirebaseHandler& backend = startBackend();
  signInAnonymously();
  const auto version = await(backend.GetCurrentVersion());
  ASSERT_FALSE(version.ok());
  EXPECT_NE(version.error().message.find("\"y\""), std::string::npos) << version.error().message;
}

TEST_F(StartupTest, APushMessageIsShownAtOnceOnTheRemindersChannel) {
  // Atomic, so the sink may set it from whichever thread writes the log line while the test's
  // thread polls it.
  std::atomic<bool> connected = false;
  const int sink = log::addSink([&](LogLevel, std::string_view line) {
    if (line == "Push messages: connected") connected = true;
  });
  startBackend();
  // The message is sent only once the connection has been logged, so the test does not depend on
  // what happens to a message sent earlier.
  stepUntil([&] { return connected.load(); });
  // The sink refers to a local variable, so it is removed before that variable goes out of scope.
  log::removeSink(sink);

  ASSERT_EQ(server::adminSendMessage(storage(), {"מילה חדשה", "Today's word is waiting"}), 0);
  stepUntil([&] { return !notifications.shown().empty(); });
  const auto shown = notifications.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "מילה חדשה");
  EXPECT_EQ(shown[0].body, "Today's word is waiting");
  EXPECT_EQ(shown[0].channelId, "reminders");
  const auto channels = notifications.channels();
  // Calling back() on an empty list is undefined, hence the assertion that stops the test first.
  ASSERT_FALSE(channels.empty());
  EXPECT_EQ(channels.back().id, "reminders");
  EXPECT_EQ(channels.back().name, "Daily Reminder");
  EXPECT_EQ(channels.back().description, "Daily reminder for new words to guess");
  EXPECT_EQ(channels.back().importance, NotificationImportance::Default);
}

}  // namespace
}  // namespace tivrel::testing
