#include <gtest/gtest.h>

#include "server/admin.h"
#include "tests/server_accounts/service_under_test.h"
#include "tests/server_accounts/stream_reader.h"

namespace tivrel::server {
namespace {

using testing::eventually;
using testing::ServiceInstance;
using testing::ServiceUnderTest;
using testing::StreamReader;

TEST(MessageStream, AnAdminMessageReachesTheSubscribersOfEveryInstance) {
  ServiceUnderTest service;
  const auto second = service.secondInstance();
  StreamReader first(service.instance->port()), other(second->port());
  ASSERT_TRUE(first.waitFor(": subscribed"));
  ASSERT_TRUE(other.waitFor(": subscribed"));

  ASSERT_EQ(adminSendMessage(*service.storage, {"מילה חדשה", "המילה של היום מחכה"}), 0);
  for (StreamReader* reader : {&first, &other}) {
    ASSERT_TRUE(reader->waitFor("event: notification"));
    const auto received = reader->notifications();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]["title"], "מילה חדשה");
    EXPECT_EQ(received[0]["body"], "המילה של היום מחכה");
  }
}

TEST(MessageStream, QuietStreamsCarryHeartbeats) {
  ServiceUnderTest service;
  StreamReader reader(service.instance->port());
  EXPECT_TRUE(reader.waitFor(": heartbeat\n\n"));
  EXPECT_TRUE(reader.notifications().empty());
}

TEST(MessageStream, AReconnectingClientGetsOnlyWhatItMissed) {
  ServiceUnderTest service;
  const auto seen = service.storage->appendMessage("seen", "already shown");
  service.storage->appendMessage("missed", "not shown yet");
  StreamReader reader(service.instance->port(), std::to_string(seen));
  ASSERT_TRUE(reader.waitFor("event: notification"));
  ASSERT_TRUE(reader.waitFor(": heartbeat"));
  const auto received = reader.notifications();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["title"], "missed");
}

TEST(MessageStream, DisconnectedSubscribersLeaveTheHub) {
  ServiceUnderTest service;
  auto& hub = service.instance->hub();
  StreamReader reader(service.instance->port());
  ASSERT_TRUE(reader.waitFor(": subscribed"));
  EXPECT_EQ(hub.subscriberCount(), 1u);
  reader.close();
  EXPECT_TRUE(eventually([&] { return hub.subscriberCount() == 0; }));
}

TEST(MessageStream, StoppingTheHubEndsOpenStreams) {
  ServiceUnderTest service;
  StreamReader reader(service.instance->port());
  ASSERT_TRUE(reader.waitFor(": subscribed"));
  service.instance->hub().stop();
  EXPECT_TRUE(reader.waitForEnd());
}

TEST(MessageStream, StreamsMayHoldOnlyHalfOfTheRequestThreads) {
  ServerConfig config;
  config.httpThreads = 2;
  ServiceUnderTest service(config);
  StreamReader first(service.instance->port());
  ASSERT_TRUE(first.waitFor(": subscribed"));
  const auto refused = service.instance->client().Get("/v1/messages/stream");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  first.close();
  ASSERT_TRUE(eventually([&] { return service.instance->hub().subscriberCount() == 0; }));
  StreamReader second(service.instance->port());
  EXPECT_TRUE(second.waitFor(": subscribed"));
}

TEST(SendMessageCommand, RefusesWrongArgumentsAndSendsNothing) {
  testing::TempDir dir;
  auto storage = openSqliteStorage((dir.path() / "service.sqlite").string());
  const struct {
    AdminArgs args;
    int exitCode;
  } cases[] = {
      {{"--help"}, 0},
      {{}, 2},
      {{"title only"}, 2},
      {{"", "body"}, 2},
      {{"title", "body", "extra"}, 2},
      {{std::string(1001, 't'), "body"}, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(adminSendMessage(*storage, c.args), c.exitCode) << c.args.size();
  EXPECT_EQ(storage->lastMessageId(), 0);
  EXPECT_EQ(adminSendMessage(*storage, {"title", "body"}), 0);
  const auto sent = storage->messagesAfter(0, 10);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].title, "title");
  EXPECT_EQ(sent[0].body, "body");
}

}  // namespace
}  // namespace tivrel::server
