#pragma once
// The shell in a small sign-in scene on a headless engine, with the real backend component
// against the real tivrel-server on 127.0.0.1 and a preference store in a temporary folder.
#include <optional>
#include <string>

#include "Scripts/AppHandler.h"
#include "Scripts/FirebaseHandler.h"
#include "Scripts/UiHandler.h"
#include "platform/ui.h"
#include "tests/backend/backend_fixture.h"

namespace tivrel::testing {

class ShellTest : public BackendTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Builds the scene (backend, router, loader, sign-in buttons, username popup, dialogs,
  /// then the shell) with `configuration`, and runs its first frame.
  void buildScene(const BackendConfig& configuration);
  void buildScene() { buildScene(config()); }
  /// Runs frames until the backend has answered its start-up and the shell has acted on it.
  void waitForBackend();
  /// Signs in anonymously with a valid name through the shell; the signed-in user's id.
  std::string signIn();
  /// The stored user document of the signed-in user (waits until it exists).
  nlohmann::json userDocument(const std::string& id);
  /// Runs frames until the stored user document satisfies the condition; its fields then.
  template <class Condition>
  nlohmann::json waitForDocument(const std::string& id, Condition condition) {
    std::optional<nlohmann::json> fields;
    stepUntil([&] {
      fields = stored("users", id);
      return fields && condition(*fields);
    });
    return fields.value_or(nlohmann::json::object());
  }
  /// True when an object so named exists and is shown.
  bool shown(const std::string& name) const;
  /// Sets UTC now.
  void setNow(UtcTime now);

  AppHandler* shell = nullptr;
  UiHandler* router = nullptr;
  Button* signInButton = nullptr;
  InputField* usernameField = nullptr;
  TempDir preferencesDir;
};

}  // namespace tivrel::testing
