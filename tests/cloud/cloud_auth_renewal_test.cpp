// The authentication client's renewals when its session file cannot be written: the new
// refresh token is kept only once it is on disk, so the token the file holds keeps working.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/cloud/cloud_database.h"
#include "tests/cloud/service_test.h"

namespace tivrel::testing {
namespace {

using cloud::CloudAuth;

class CloudAuthRenewal : public ServiceTest {
 protected:
  std::filesystem::path sessionPath() const {
    return std::filesystem::path(clientData.path()) / "auth-session.json";
  }
  /// Reads the user's own document: a request that needs a valid token.
  static Result<db::Document> readOwnDocument(CloudAuth& auth, const std::string& uid) {
    cloud::CloudDatabase database(endpoint(), auth);
    return awaitTask(database.get("users", uid));
  }
};

TEST_F(CloudAuthRenewal, TheKeptTokenStillWorksAfterRenewalsThatCouldNotBeSaved) {
  auto offset = std::chrono::hours(0);
  CloudAuth auth(endpoint(), clientData.path(), [&] {
    return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()) + offset;
  });
  const std::string uid = signInAnonymously(auth).uid;
  const std::string kept = (std::ostringstream() << std::ifstream(sessionPath()).rdbuf()).str();
  ASSERT_FALSE(kept.empty());

  // A directory where the file is: every save fails, as on a full or broken disk.
  std::filesystem::remove(sessionPath());
  std::filesystem::create_directory(sessionPath());
  for (int renewal = 1; renewal <= 2; ++renewal) {
    offset = std::chrono::hours(2 * renewal);
    const auto document = readOwnDocument(auth, uid);
    EXPECT_TRUE(document.ok()) << "renewal " << renewal << ": " << document.error().message;
  }

  // The next start finds the file as the failed saves left it, with the first token.
  std::filesystem::remove(sessionPath());
  std::ofstream(sessionPath()) << kept;
  CloudAuth restarted(endpoint(), clientData.path());
  const auto document = readOwnDocument(restarted, uid);
  EXPECT_TRUE(document.ok()) << document.error().message;
  ASSERT_TRUE(restarted.currentUser().has_value());
  EXPECT_EQ(restarted.currentUser()->uid, uid);
}

}  // namespace
}  // namespace tivrel::testing
