// platform/http.h over libcurl against a local peer on 127.0.0.1.
#include "platform/http.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "tests/cloud/await_task.h"
#include "tests/cloud/local_peer.h"

namespace tivrel {
namespace {

using testing::awaitTask;
using Json = nlohmann::json;

// Checks the HTTP functions against a local peer whose paths each provoke one behaviour, such as
// an error, a held answer or a dropped connection. Two levels of failure are kept apart: an HTTP
// error status still arrives as a successful result holding a response, while a timeout, a lost
// connection or a refused header gives a failed result with a message. Ordinary requests return
// tasks that the test awaits; receiveStream returns its status directly, after handing the pieces
// to a callback.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override { mainthread::adoptCurrentThread(); }
  std::string url(const std::string& path) const { return peer.baseUrl() + path; }
  testing::LocalPeer peer;
};

// The ok field is the expected ok() of the response, not of the result around it. For /fail the
// result succeeds and the response's ok() is false.
struct StatusCase {
  const char* path;
  int status;
  bool ok;
};

TEST_F(HttpTest, AnswersCompleteWithTheirStatusWhateverItIs) {
  const StatusCase cases[] = {{"/ok", 200, true},
                              {"/fail", 500, false},
                              {"/malformed", 200, true},
                              {"/nothing-here", 404, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto result = awaitTask(http::get(url(c.path)));
    // Holds for 404 and 500 as well, since the exchange itself completed.
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(result.value().status, c.status);
    EXPECT_EQ(result.value().ok(), c.ok);
  }
}

TEST_F(HttpTest, SuccessCarriesHeadersAndBody) {
  const auto result = awaitTask(http::download(url("/ok")));
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result.value().header("x-peer"), "local");
  EXPECT_EQ(Json::parse(result.value().body).at("answer"), 42);
}

TEST_F(HttpTest, ErrorStatusKeepsTheServiceReasonAndStatusLine) {
  const auto result = awaitTask(http::get(url("/fail")));
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value().statusText(), "HTTP 500 Internal Server Error");
  EXPECT_EQ(Json::parse(result.value().body).at("error"), "the peer failed");
}

TEST_F(HttpTest, MalformedBodyIsHandedOverUnchanged) {
  const auto result = awaitTask(http::get(url("/malformed")));
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value().body, "{\"answer\": 4");
  // With exceptions turned off, the parser marks the cut-off text as discarded instead of
  // throwing.
  EXPECT_TRUE(Json::parse(result.value().body, nullptr, false).is_discarded());
}

TEST_F(HttpTest, SlowAnswerFailsWithTimeout) {
  http::Request request{http::Method::Get, url("/held"), {}, {}, {}};
  request.timeouts.total = std::chrono::milliseconds(200);
  const auto result = awaitTask(http::send(request));
  // Comes before the assertions because a failed ASSERT leaves the test at once, and the held
  // answer would then stay held.
  peer.releaseHeld();
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().message.find("timed out"), std::string::npos) << result.error().message;
}

TEST_F(HttpTest, ClosingTheConnectionsEndsARequestStillWaitingAndLaterOnesConnectAgain) {
  const auto task = http::get(url("/held"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // sent, and held back
  const auto start = std::chrono::steady_clock::now();
  http::closeConnections();
  const auto result = awaitTask(task);
  // The peer is still holding its answer at this point, so a quick end can come from closing the
  // connections but not from a reply. The bound is generous to allow for slow machines.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  peer.releaseHeld();
  ASSERT_FALSE(result.ok()) << "the held answer would arrive only once released";
  // Closing must not be final: a new request has to open a fresh connection and succeed.
  const auto later = awaitTask(http::get(url("/ok")));
  ASSERT_TRUE(later.ok()) << later.error().message;
  EXPECT_EQ(later.value().status, 200);
}

TEST_F(HttpTest, DroppedConnectionFailsWithTransportReason) {
  const auto result = awaitTask(http::get(url("/drop")));
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().message.find("closed"), std::string::npos) << result.error().message;
}

TEST_F(HttpTest, NoPeerFailsWithConnectReason) {
  std::string closedUrl;
  {
    testing::LocalPeer gone;
    // The address is copied while the peer exists and used after its destruction, when the peer no
    // longer answers there.
    closedUrl = gone.baseUrl() + "/ok";
  }
  const auto result = awaitTask(http::get(closedUrl));
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().message.find("onnect"), std::string::npos) << result.error().message;
}

TEST_F(HttpTest, ContinuationsRunOnTheMainThread) {
  bool ranOnMain = false;
  bool ran = false;
  const auto task = http::get(url("/ok"));
  // The callback writes to local variables by reference, so the test must not return before it has
  // run. Waiting for ran ensures that, and it is set last so that ranOnMain is already filled in.
  task.then([&](const Result<http::Response>&) {
    ranOnMain = mainthread::isMainThread();
    ran = true;
  });
  testing::drainUntil([&] { return ran; });
  EXPECT_TRUE(ranOnMain);
}

// Pairs a way of sending with what the peer should see. The address is a parameter because the
// cases are written without it and get the echo path in the loop.
struct ShapeCase {
  const char* name;
  std::function<Task<http::Response>(const std::string&)> send;
  const char* method;
  const char* contentType;
  std::string body;
};

TEST_F(HttpTest, RequestShapesArriveAsSent) {
  // The explicit length of 6 keeps the NUL and the byte after it; without it the string would end
  // after PNG.
  const std::string bytes("\x89PNG\0\x01", 6);
  const ShapeCase cases[] = {
      {"json put",
       [](const std::string& u) { return http::sendJson(http::Method::Put, u, R"({"a":1})"); },
       "PUT", "application/json", R"({"a":1})"},
      {"json patch",
       [](const std::string& u) { return http::sendJson(http::Method::Patch, u, "{}"); }, "PATCH",
       "application/json", "{}"},
      {"bytes put", [&](const std::string& u) { return http::putBytes(u, bytes, "image/png"); },
       "PUT", "image/png", bytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = awaitTask(c.send(url("/echo")));
    ASSERT_TRUE(result.ok()) << result.error().message;
    const auto& echo = result.value();
    EXPECT_EQ(echo.header("X-Echo-Method"), c.method);
    EXPECT_EQ(echo.header("X-Echo-Content-Type"), c.contentType);
    EXPECT_EQ(echo.body, c.body);
  }
}

TEST_F(HttpTest, FormPostSendsFieldsTheServerCanRead) {
  // The space, & and = have meaning in a form body. Left unencoded, the & would end the text field
  // early and the server would read a shorter guess.
  const std::string guess = "שלום ו&=";
  const auto result = awaitTask(
      http::postForm(url("/echo"), {{"text", guess}, {"isLogged", "false"}}, {{"X-Marker", "m1"}}));
  ASSERT_TRUE(result.ok()) << result.error().message;
  const auto& echo = result.value();
  const auto params = Json::parse(echo.header("X-Echo-Params"));
  EXPECT_EQ(params.at("text"), guess);
  EXPECT_EQ(params.at("isLogged"), "false");
  // Position 0 shows that text comes first, so the fields keep the order in which they were given.
  EXPECT_EQ(echo.body.find("text="), 0u);
  EXPECT_LT(echo.body.find("text="), echo.body.find("&isLogged="));
  EXPECT_EQ(echo.header("X-Echo-Marker"), "m1");
  // Tests for a prefix, so a parameter after the content type, such as a charset, is allowed.
  EXPECT_EQ(echo.header("X-Echo-Content-Type").rfind("application/x-www-form-urlencoded", 0), 0u);
}

TEST(HttpEncoding, PercentEncodingKeepsOnlyUnreservedCharacters) {
  // A space becomes %20, not +, and a real + becomes %2B. Text outside ASCII is encoded byte by
  // byte: the two UTF-8 bytes D7 90 give %D7%90.
  const std::pair<std::string, std::string> cases[] = {{"abcXYZ019", "abcXYZ019"},
                                                       {"-._~", "-._~"},
                                                       {"a b", "a%20b"},
                                                       {"&=+/", "%26%3D%2B%2F"},
                                                       {"\xD7\x90", "%D7%90"}};
  for (const auto& [text, encoded] : cases) EXPECT_EQ(http::percentEncode(text), encoded) << text;
  EXPECT_EQ(http::formEncode({{"text", "a b"}, {"isLogged", "false"}}),
            "text=a%20b&isLogged=false");
}

TEST_F(HttpTest, HeaderWithLineBreakIsRefusedBeforeSending) {
  // Sent as it stands, the line break would end X-Marker and turn the rest of the value into a
  // second header.
  const auto result = awaitTask(http::get(url("/ok"), {{"X-Marker", "a\r\nX-Injected: 1"}}));
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().message.find("malformed header"), std::string::npos);
}

TEST_F(HttpTest, StreamDeliversEveryPieceThenTheStatus) {
  std::string received;
  const auto status = http::receiveStream({http::Method::Get, url("/stream"), {}, {}, {}},
                                          [&](std::string_view piece) {
                                            // Pieces are joined before comparing, so the test does
                                            // not depend on where the stream is split. Returning
                                            // true asks for more.
                                            received += piece;
                                            return true;
                                          });
  ASSERT_TRUE(status.ok()) << status.error().message;
  EXPECT_EQ(status.value(), 200);
  EXPECT_EQ(received, "one two three");
}

TEST_F(HttpTest, StreamStopsWhenTheReceiverSaysSo) {
  std::string received;
  const auto status = http::receiveStream({http::Method::Get, url("/stream"), {}, {}, {}},
                                          [&](std::string_view piece) {
                                            received += piece;
                                            // After the first piece, received holds "one " and is
                                            // no longer empty, so the callback returns false and
                                            // the rest is not delivered. Stopping this way still
                                            // counts as success, with status 200.
                                            return received.empty();
                                          });
  ASSERT_TRUE(status.ok()) << status.error().message;
  EXPECT_EQ(status.value(), 200);
  EXPECT_EQ(received, "one ");
}

TEST_F(HttpTest, StreamOfAnErrorAnswerDeliversNothing) {
  std::string received;
  const auto status = http::receiveStream({http::Method::Get, url("/fail"), {}, {}, {}},
                                          [&](std::string_view piece) {
                                            received += piece;
                                            return true;
                                          });
  ASSERT_TRUE(status.ok()) << status.error().message;
  EXPECT_EQ(status.value(), 500);
  // The peer's error answer does have a body, but receiveStream keeps it from the callback, so a
  // receiver never mistakes error text for stream data. The caller learns of the error from the
  // status.
  EXPECT_EQ(received, "");
}

}  // namespace
}  // namespace tivrel
