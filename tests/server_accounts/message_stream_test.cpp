/*
 * Checks the message streams, which carry server-sent events, from the admin command to the
 * client. A message is written to the storage, the running instances pick it up from there, and
 * each hub passes it to its open streams; a client that reconnects names the last id it saw. The
 * tests wait for the subscribed line before acting, as a stream is not sure to be registered
 * earlier. Other tests cover heartbeats, the stream limits, the release of closed streams and the
 * command's argument checks.
 */
#include <gtest/gtest.h>

#include "server/admin.h"
#include "tests/server_accounts/service_under_test.h"
#include "tests/server_accounts/stream_reader.h"
#include "tests/support/raw_connection.h"

namespace tivrel::server {
namespace {

using testing::eventually;
using testing::kPatience;
using testing::ServiceInstance;
using testing::ServiceUnderTest;
using testing::StreamReader;
using ::tivrel::testing::RawConnection;

TEST(MessageStream, AnAdminMessageReachesTheSubscribersOfEveryInstance) {
  ServiceUnderTest service;
  const auto second = service.secondInstance();
  StreamReader first(service.instance->port()), other(second->port());
  ASSERT_TRUE(first.waitFor(": subscribed"));
  ASSERT_TRUE(other.waitFor(": subscribed"));

  // The command gets the storage and neither instance, so both must learn of the message through
  // the storage they share.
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
  // The blank line is part of the expected text, because it ends a block in an event stream. A
  // line starting with a colon is a comment to clients, so no notification may come of it.
  EXPECT_TRUE(reader.waitFor(": heartbeat\n\n"));
  EXPECT_TRUE(reader.notifications().empty());
}

TEST(MessageStream, AReconnectingClientGetsOnlyWhatItMissed) {
  ServiceUnderTest service;
  const auto seen = service.storage->appendMessage("seen", "already shown");
  service.storage->appendMessage("missed", "not shown yet");
  // The second argument is the id of the last message this client saw; later ones are sent on
  // connecting.
  StreamReader reader(service.instance->port(), std::to_string(seen));
  ASSERT_TRUE(reader.waitFor("event: notification"));
  // Waiting for a heartbeat after the notification gives a wrongly repeated message time to arrive
  // before the count.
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
  // The hub learns of the closed connection some time later, so the count is polled and not read
  // once.
  EXPECT_TRUE(eventually([&] { return hub.subscriberCount() == 0; }));
}

TEST(MessageStream, StoppingTheHubEndsOpenStreams) {
  ServiceUnderTest service;
  StreamReader reader(service.instance->port());
  ASSERT_TRUE(reader.waitFor(": subscribed"));
  // Stops the hub alone, with the instance still in place, so the end of the stream is the hub's
  // doing.
  service.instance->hub().stop();
  EXPECT_TRUE(reader.waitForEnd());
}

// Open streams wait on the event loop, not on a route thread: with one route thread, many
// streams are open at once and the other routes still answer.
TEST(MessageStream, OpenStreamsHoldNoRouteThread) {
  ServerConfig config;
  config.httpThreads = 1;
  ServiceUnderTest service(config);
  std::vector<std::unique_ptr<StreamReader>> readers;
  // Twenty streams against one route thread: if a stream held the thread, the second would never
  // report being subscribed.
  for (int i = 0; i < 20; ++i)
    readers.push_back(std::make_unique<StreamReader>(service.instance->port()));
  for (auto& reader : readers) ASSERT_TRUE(reader->waitFor(": subscribed"));
  EXPECT_EQ(service.post("/v1/accounts/anonymous", nlohmann::json::object()).status, 200);
  ASSERT_EQ(adminSendMessage(*service.storage, {"title", "body"}), 0);
  for (auto& reader : readers) EXPECT_TRUE(reader->waitFor("event: notification"));
}

// Streams are limited per client address and per signed-in player, never per server: a client
// that holds all of its own leaves the streams of other addresses and players open to them,
// and its place is free again as soon as one of its streams closes.
TEST(MessageStream, OneClientHoldsOnlyItsOwnStreams) {
  // Left without the closing blank line, so an Authorization header can be added before the
  // request is ended.
  const std::string kStream = "GET /v1/messages/stream HTTP/1.1\r\nHost: t\r\n";
  struct Case {
    const char* name;
    bool perPlayer;  // limited per player (1 each), else per address (1 each)
  };
  for (const Case& c : {Case{"PerAddress", false}, Case{"PerPlayer", true}}) {
    SCOPED_TRACE(c.name);
    ServerConfig config;
    (c.perPlayer ? config.maxStreamsPerPlayer : config.maxStreamsPerAddress) = 1;
    ServiceUnderTest service(config);
    // In the address case both tokens stay empty, so the callers are anonymous and differ by
    // address alone.
    const std::string token = c.perPlayer ? service.signUpAnonymous()["idToken"] : "";
    const std::string other = c.perPlayer ? service.signUpAnonymous()["idToken"] : "";
    const auto asCaller = [](const std::string& bearer) {
      return bearer.empty() ? std::string() : "Authorization: Bearer " + bearer + "\r\n";
    };
    auto first = std::make_unique<StreamReader>(service.instance->port(), "", token);
    ASSERT_TRUE(first->waitFor(": subscribed"));

    // A raw connection shows the refusal's status line and headers, which are checked below.
    RawConnection again(service.instance->port());
    ASSERT_TRUE(again.send(kStream + asCaller(token) + "\r\n"));
    const auto refused = again.read(kPatience, "\r\n\r\n");
    EXPECT_EQ(RawConnection::status(refused), 429) << refused;
    EXPECT_NE(refused.find("Retry-After:"), std::string::npos) << refused;

    // Another address (or, per player, another player on the same address) still subscribes.
    RawConnection elsewhere(service.instance->port(), c.perPlayer ? "127.0.0.1" : "127.0.0.2");
    ASSERT_TRUE(elsewhere.send(kStream + asCaller(other) + "\r\n"));
    EXPECT_NE(elsewhere.read(kPatience, ": subscribed").find(": subscribed"), std::string::npos);

    first.reset();
    // Two streams were counted, the first and the one from elsewhere; the refused one never was.
    // Waiting for the count to fall to 1 matters, since subscribing sooner could still meet the
    // limit and be refused.
    ASSERT_TRUE(eventually([&] { return service.instance->hub().subscriberCount() == 1; }));
    StreamReader second(service.instance->port(), "", token);
    EXPECT_TRUE(second.waitFor(": subscribed"));
  }
}

TEST(SendMessageCommand, RefusesWrongArgumentsAndSendsNothing) {
  testing::TempDir dir;
  auto storage = openSqliteStorage((dir.path() / "service.sqlite").string());
  // Asking for help succeeds with 0 but sends nothing; a wrong number of arguments, an empty title
  // or a title of 1001 characters gives 2.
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
  // An id of 0 means that no message was stored by any of the cases. The valid call after it shows
  // that the same storage does take one.
  EXPECT_EQ(storage->lastMessageId(), 0);
  EXPECT_EQ(adminSendMessage(*storage, {"title", "body"}), 0);
  const auto sent = storage->messagesAfter(0, 10);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].title, "title");
  EXPECT_EQ(sent[0].body, "body");
}

}  // namespace
}  // namespace tivrel::server
