#pragma once
// The backend component on a headless engine with a virtual clock, against the real
// tivrel-server on 127.0.0.1 (SQLite in a temporary folder) through the real service clients.
// Google ID tokens come from the tests' own identity provider, which the server trusts; the
// stored documents are read and seeded through the server's own storage.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Scripts/FirebaseHandler.h"
#include "platform/cloud/cloud_services.h"
#include "platform/desktop/notifications/desktop_notifications.h"
#include "platform/desktop/notifications/notification_recorder.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "server/storage/storage.h"
#include "tests/backend/provider_google_sign_in.h"
#include "tests/cloud/running_service.h"
#include "tests/support/local_identity_provider.h"

namespace tivrel::testing {

/// Every log line written while it lives, in order; safe from any thread.
class LogLines {
 public:
  LogLines();
  ~LogLines();
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  /// The lines of one level, in order.
  std::vector<std::string> at(LogLevel level) const;
  /// The lines of one level that start with prefix.
  std::vector<std::string> starting(LogLevel level, std::string_view prefix) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  int sink_;
};

/// The virtual clock's fixed start: 10:00 UTC on the 5th of March 2026 (the day string there is
/// "05/03/2026", the statistics day "5-3-2026").
UtcTime testStartTime();

class BackendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  BackendTest();
  void SetUp() override;
  void TearDown() override;

  /// The clients and settings the backend is configured with.
  BackendConfig config();
  /// Creates the backend on an object tagged "FirebaseHandler" with `configuration` and runs
  /// frames until its start-up has answered.
  FirebaseHandler& startBackend(const BackendConfig& configuration);
  /// The same with config().
  FirebaseHandler& startBackend() { return startBackend(config()); }

  /// Runs frames until the condition holds; fails the test when it never does.
  template <class Condition>
  void stepUntil(Condition condition) {
    for (long frame = 0; !condition(); ++frame) {
      if (frame > kFrameBound) {
        ADD_FAILURE() << "the awaited condition never came";
        return;
      }
      engine.step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  /// Runs frames until the task is done; its result.
  template <class T>
  Result<T> await(const Task<T>& task) {
    stepUntil([&] { return task.done(); });
    engine.step();
    return task.result();
  }
  /// Signs the clients in anonymously; the handle.
  AuthUser signInAnonymously();

  /// The server's storage, to read and seed documents as they are stored.
  server::Storage& storage();
  /// The stored fields of a document, or none.
  std::optional<nlohmann::json> stored(const std::string& collection, const std::string& id);

  static LocalIdentityProvider& provider() { return *provider_; }
  static RunningService& service() { return *service_; }

  LogLines logs;
  TempDir clientData;
  Engine engine;
  std::unique_ptr<cloud::CloudServices> services;
  desktop::DesktopNotifications desktopNotifications{"tivrel-tests"};
  desktop::NotificationRecorder notifications{desktopNotifications};
  ProviderGoogleSignIn google{*provider_};

 private:
  static constexpr long kFrameBound = 200'000;
  static inline std::unique_ptr<LocalIdentityProvider> provider_;
  static inline std::unique_ptr<RunningService> service_;
  std::unique_ptr<server::Storage> storage_;
};

}  // namespace tivrel::testing
