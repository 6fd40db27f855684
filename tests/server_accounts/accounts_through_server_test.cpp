/*
 * Runs the complete Server on a temporary data folder and talks to it as a client would, over its
 * real port. One test follows a picture from sign-up through upload to download and then checks
 * the signing key's file mode; the other checks that stopping the server ends an open message
 * stream. Each test calls start itself before using the port.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "server/server.h"
#include "tests/server_accounts/service_under_test.h"
#include "tests/server_accounts/stream_reader.h"

namespace tivrel::server {
namespace {

using testing::TempDir;

// The whole service as the game embeds it: its own storage, key and message hub.
class AccountsThroughServer : public ::testing::Test {
 protected:
  AccountsThroughServer() {
    ServerConfig config;
    config.dataDir = (dir.path() / "data").string();
    server = std::make_unique<Server>(config);
  }
  httplib::Client client() const {
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(10, 0);
    return client;
  }

  // Must stay above the server: members are destroyed in reverse order, so the server goes before
  // the folder it writes to.
  TempDir dir;
  std::unique_ptr<Server> server;
};

TEST_F(AccountsThroughServer, SignsUpUploadsAndDownloadsAPicture) {
  ASSERT_TRUE(server->start());
  auto http = client();
  const auto signedIn =
      testing::jsonReply(http.Post("/v1/accounts/anonymous", "{}", "application/json"));
  ASSERT_EQ(signedIn.status, 200);
  const std::string uid = signedIn.body["uid"];
  const std::string picture(1024 * 1024, '\x7f');
  const auto stored = testing::jsonReply(
      http.Put(("/v1/files/Profiles/" + uid).c_str(),
               {{"Authorization", "Bearer " + signedIn.body["idToken"].get<std::string>()}},
               picture, "image/png"));
  ASSERT_EQ(stored.status, 200) << stored.body.dump();
  const std::string url = stored.body["downloadUrl"];
  ASSERT_EQ(url.rfind(server->baseUrl(), 0), 0u) << url;
  // The client already knows the host, so the base URL is cut off and the path with its query
  // remains.
  const auto fetched = http.Get(url.substr(server->baseUrl().size()).c_str());
  ASSERT_TRUE(fetched);
  EXPECT_EQ(fetched->status, 200);
  EXPECT_EQ(fetched->body, picture);

  struct stat info {};
  ASSERT_EQ(::stat((dir.path() / "data" / "signing-key.pem").c_str(), &info), 0);
  // The mask drops the file type bits; 0600 leaves read and write to the owner and nothing to
  // group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AccountsThroughServer, StopEndsOpenMessageStreams) {
  ASSERT_TRUE(server->start());
  testing::StreamReader reader(server->port());
  // Waits until the subscription is confirmed, so that stop meets a stream that is really open.
  ASSERT_TRUE(reader.waitFor(": subscribed")) << reader.text();
  server->stop();
  EXPECT_TRUE(reader.waitForEnd());
}

}  // namespace
}  // namespace tivrel::server
