// The backend component's life: the single live instance, start-up with the check of this
// device's own prerequisites, the lowest usable app version, and push messages shown as local
// notifications.
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "Scripts/FirebaseHandler.h"
#include "platform/log.h"

namespace tivrel {
namespace {

const NotificationChannel& remindersChannel() {
  static const NotificationChannel channel{"reminders", "Daily Reminder",
                                           "Daily reminder for new words to guess",
                                           NotificationImportance::Default};
  return channel;
}

bool configurationComplete(const BackendConfig& config) {
  return config.database && config.auth && config.storage && config.push && config.notifications &&
         config.googleSignIn && !config.dataFolder.empty();
}

// Creates the folder if needed and writes and removes a file in it.
bool folderWritable(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  const auto probe =
      std::filesystem::path(folder) / (".write-check-" + std::to_string(std::random_device{}()));
  bool written = false;
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    written = out && (out << "ok") && out.flush();
  }
  std::filesystem::remove(probe, error);
  return written;
}

// A version number read as a 32-bit integer; throws when it is missing or not one.
std::int32_t versionPart(const db::Document& document, const char* key) {
  const auto it = document.fields.find(key);
  if (it == document.fields.end()) {
    throw std::invalid_argument(std::string("The version document has no \"") + key + "\".");
  }
  if (!it->is_number_integer() ||
      it->get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
      it->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
    throw std::invalid_argument(std::string("The version document's \"") + key +
                                "\" is not a 32-bit integer.");
  }
  return it->get<std::int32_t>();
}

}  // namespace

void FirebaseHandler::configure(Engine& engine, BackendConfig config) {
  engine.services().kept<BackendConfig>() = std::move(config);
}

std::string_view FirebaseHandler::PrerequisiteName(BackendPrerequisite prerequisite) {
  switch (prerequisite) {
    case BackendPrerequisite::Available:
      return "Available";
    case BackendPrerequisite::MissingConfiguration:
      return "MissingConfiguration";
    case BackendPrerequisite::DataFolderNotWritable:
      return "DataFolderNotWritable";
    case BackendPrerequisite::EmbeddedServiceNotListening:
      return "EmbeddedServiceNotListening";
  }
  return "Unknown";
}

void FirebaseHandler::awake() {
  if (FirebaseHandler* live = of(engine()); live && live != this) {
    engine().destroy(&object());
    return;
  }
  engine().services().offer(this);
  object().keepAcrossScenes();
  config_ = engine().services().kept<BackendConfig>();
  InitializeFirebase();
}

void FirebaseHandler::onDestroy() {
  if (pushSubscription_ && config_.push) config_.push->unsubscribe(*pushSubscription_);
  pushSubscription_.reset();
  engine().services().withdraw(this);
}

BackendPrerequisite FirebaseHandler::CheckPrerequisites(const BackendConfig& config) {
  if (!configurationComplete(config)) return BackendPrerequisite::MissingConfiguration;
  if (!folderWritable(config.dataFolder)) return BackendPrerequisite::DataFolderNotWritable;
  if (config.embeddedServiceListening && !config.embeddedServiceListening()) {
    return BackendPrerequisite::EmbeddedServiceNotListening;
  }
  return BackendPrerequisite::Available;
}

void FirebaseHandler::InitializeFirebase() {
  const Ref<FirebaseHandler> self(this);
  runInBackground([config = config_] {
    return CheckPrerequisites(config);
  }).then([self](const Result<BackendPrerequisite>& status) {
    if (self)
      self->FinishInitialization(status ? status.value()
                                        : BackendPrerequisite::MissingConfiguration);
  });
}

void FirebaseHandler::FinishInitialization(BackendPrerequisite prerequisite) {
  if (prerequisite != BackendPrerequisite::Available) {
    startupFailure_ = prerequisite;
    log::error("Could not resolve all Firebase dependencies: " +
               std::string(PrerequisiteName(prerequisite)));
    return;
  }
  database = config_.database;
  storage = config_.storage;
  auth = config_.auth;
  config_.googleSignIn->configure(config_.google);
  InitializeFirebaseMessaging();
  initialized_ = true;
}

void FirebaseHandler::InitializeFirebaseMessaging() {
  pushSubscription_ =
      config_.push->subscribe([this](const PushMessage& message) { OnMessageReceived(message); });
}

void FirebaseHandler::OnMessageReceived(const PushMessage& message) {
  if (message.title.empty() && message.body.empty()) return;
  ShowLocalNotification(message.title, message.body);
}

void FirebaseHandler::ShowLocalNotification(const std::string& title, const std::string& body) {
  config_.notifications->registerChannel(remindersChannel());
  config_.notifications->show(Notification{title, body, remindersChannel().id});
}

Task<std::array<std::int32_t, 3>> FirebaseHandler::GetCurrentVersion() {
  if (!database) co_return Error{"The backend has not started."};
  const auto readTask = database->get("settings", "currentVersion");
  const Result<db::Document> read = co_await readTask;
  if (!read) co_return read.error();
  const db::Document& document = read.value();
  if (!document.exists) {
    log::warning("Document not found, returning default version");
    co_return std::array<std::int32_t, 3>{0, 0, 0};
  }
  co_return std::array<std::int32_t, 3>{versionPart(document, "x"), versionPart(document, "y"),
                                        versionPart(document, "z")};
}

}  // namespace tivrel
