// The authentication client against the real service: the kept session, sign-out, token
// renewal and the service's refusals.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/cloud/cloud_database.h"
#include "tests/cloud/service_test.h"
#include "tests/support/local_http_server.h"

namespace tivrel::testing {
namespace {

using cloud::CloudAuth;

// Looks into the client's data folder directly, so the tests can compare what the client says with
// what it left on disk.
class CloudAuthTest : public ServiceTest {
 protected:
  std::string sessionPath() const {
    return (std::filesystem::path(clientData.path()) / "auth-session.json").string();
  }
  // A file that cannot be opened gives empty text and no error.
  std::string sessionText() const {
    std::ifstream in(sessionPath());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  /// The files beside the session file whose names start with its name and then prefix.
  std::vector<std::string> keptAside(const std::string& prefix) const {
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(clientData.path())) {
      // Searching backwards from position 0 can match only at the start, so this is a "starts
      // with" test. The dot after the name leaves out the session file itself, and an empty prefix
      // matches every file set aside.
      if (entry.path().filename().string().rfind("auth-session.json." + prefix, 0) != 0) continue;
      std::ifstream in(entry.path());
      std::ostringstream text;
      text << in.rdbuf();
      texts.push_back(text.str());
    }
    return texts;
  }
  /// A clock two hours on, when every access token has expired.
  static CloudAuth::Now twoHoursOn() {
    // The offset is added to the real time at each call, so this clock keeps running.
    return [] {
      return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()) +
             std::chrono::hours(2);
    };
  }
  std::string keptRefreshToken() const {
    // A JSON object without the token gives an empty string.
    return nlohmann::json::parse(sessionText(), nullptr, false).value("refreshToken", "");
  }
  /// The bearer token auth would send now.
  static std::string bearerToken(CloudAuth& auth) {
    // Asking for the headers renews an expired token first, so this call can change the session
    // and its file.
    const auto headers = awaitTask(auth.authorization());
    // A failed renewal and a signed-out client, which sends no headers, both give an empty string.
    if (!headers || headers.value().empty()) return "";
    // Cuts the scheme and its space from the header's value: "Bearer abc" gives "abc".
    return headers.value().front().second.substr(std::string("Bearer ").size());
  }
  /// Reads the user's own document: a request that needs a valid token.
  static Result<db::Document> readOwnDocument(CloudAuth& auth, const std::string& uid) {
    // The database is local to this call, so the task is awaited here, before the database goes
    // away.
    cloud::CloudDatabase database(endpoint(), auth);
    return awaitTask(database.get("users", uid));
  }
};

TEST_F(CloudAuthTest, AnonymousSessionSurvivesARestartOfTheClient) {
  std::string uid;
  {
    // The inner scope destroys the first client, so the next one has nothing but the file to
    // resume from.
    CloudAuth first(endpoint(), clientData.path());
    uid = signInAnonymously(first).uid;
    ASSERT_FALSE(uid.empty());
  }
  CloudAuth restarted(endpoint(), clientData.path());
  ASSERT_TRUE(restarted.currentUser().has_value());
  EXPECT_EQ(restarted.currentUser()->uid, uid);
  EXPECT_TRUE(restarted.currentUser()->anonymous);
  // Signing in anonymously while a session is kept returns its user and does not create another.
  EXPECT_EQ(signInAnonymously(restarted).uid, uid);
  // The file holds no access token, so this read also proves that the kept refresh token is still
  // good at the service.
  const auto document = readOwnDocument(restarted, uid);
  EXPECT_TRUE(document.ok()) << document.error().message;
}

TEST_F(CloudAuthTest, TwoClientsWithoutAKeptSessionGetDifferentUsers) {
  // A separate folder is needed because a second client on the same one would resume the first
  // client's user.
  TempDir otherData;
  CloudAuth first(endpoint(), clientData.path());
  CloudAuth second(endpoint(), otherData.path());
  EXPECT_NE(signInAnonymously(first).uid, signInAnonymously(second).uid);
}

TEST_F(CloudAuthTest, SessionFileIsOwnerOnlyAndHoldsNoAccessToken) {
  CloudAuth auth(endpoint(), clientData.path());
  signInAnonymously(auth);
  struct stat info {};
  ASSERT_EQ(::stat(sessionPath().c_str(), &info), 0);
  // The mask drops the file-type bits and leaves the permissions: read and write for the owner,
  // nothing for the others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string token = bearerToken(auth);
  // An empty token would be found at position 0 of the text below and fail that check for the
  // wrong reason.
  ASSERT_FALSE(token.empty());
  EXPECT_EQ(sessionText().find(token), std::string::npos);
  EXPECT_TRUE(keptAside("tmp").empty()) << "no temporary file is left";
}

TEST_F(CloudAuthTest, SignOutEndsTheSessionAndDeletesTheFile) {
  std::string uid;
  {
    CloudAuth auth(endpoint(), clientData.path());
    uid = signInAnonymously(auth).uid;
    const auto signedOut = awaitTask(auth.signOut());
    ASSERT_TRUE(signedOut.ok()) << signedOut.error().message;
    EXPECT_FALSE(auth.currentUser().has_value());
    EXPECT_FALSE(std::filesystem::exists(sessionPath()));
    // Being signed out is not an error: the call succeeds with an empty list of headers.
    const auto headers = awaitTask(auth.authorization());
    ASSERT_TRUE(headers.ok());
    EXPECT_TRUE(headers.value().empty());
  }
  CloudAuth restarted(endpoint(), clientData.path());
  EXPECT_FALSE(restarted.currentUser().has_value());
  // A different uid shows that the old user was not picked up again from anything left in the
  // folder.
  EXPECT_NE(signInAnonymously(restarted).uid, uid);
}

TEST_F(CloudAuthTest, ExpiredAccessTokenIsRenewedBeforeTheNextRequest) {
  auto offset = std::chrono::hours(0);
  // The clock captures the offset by reference, so changing the variable later moves the time for
  // a client that already exists.
  CloudAuth auth(endpoint(), clientData.path(), [&] {
    return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()) + offset;
  });
  const std::string uid = signInAnonymously(auth).uid;
  const std::string issuedRefreshToken = keptRefreshToken();
  const std::string issuedToken = bearerToken(auth);
  EXPECT_EQ(keptRefreshToken(), issuedRefreshToken);  // a fresh token is used as it is
  offset = std::chrono::hours(2);
  const auto document = readOwnDocument(auth, uid);
  EXPECT_TRUE(document.ok()) << document.error().message;
  // A renewal brings a new refresh token as well, and it is written to the file, so a changed file
  // shows that the renewal took place.
  EXPECT_NE(keptRefreshToken(), issuedRefreshToken);
  EXPECT_FALSE(keptRefreshToken().empty());
}

TEST_F(CloudAuthTest, RequestsThatFindTheTokenExpiredTogetherShareOneRenewal) {
  auto offset = std::chrono::hours(0);
  CloudAuth auth(endpoint(), clientData.path(), [&] {
    return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()) + offset;
  });
  const std::string uid = signInAnonymously(auth).uid;
  offset = std::chrono::hours(2);
  cloud::CloudDatabase database(endpoint(), auth);
  // Both reads start before either is awaited. Awaiting the first here would renew the token, and
  // the second would then find it fresh.
  const auto first = database.get("users", uid);
  const auto second = database.get("users", uid);
  const auto firstRead = awaitTask(first);
  const auto secondRead = awaitTask(second);
  EXPECT_TRUE(firstRead.ok()) << firstRead.error().message;
  EXPECT_TRUE(secondRead.ok()) << secondRead.error().message;
  // A refused renewal ends the session, so a user who is still signed in shows that neither
  // request met one.
  EXPECT_TRUE(auth.currentUser().has_value());
}

TEST_F(CloudAuthTest, RefusedRenewalEndsTheSessionWithTheServiceReasonAndKeepsTheFileAside) {
  std::string uid;
  {
    CloudAuth auth(endpoint(), clientData.path());
    uid = signInAnonymously(auth).uid;
  }
  auto kept = nlohmann::json::parse(sessionText());
  // The other fields stay as they were, so the file loads normally and the trouble shows up at the
  // renewal.
  kept["refreshToken"] = "not-a-token-the-service-made";
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the client opens the file.
  std::ofstream(sessionPath(), std::ios::trunc) << kept.dump();
  // The expected reason is fetched from the service with the same bad token, so the test does not
  // depend on the service's wording.
  const std::string reason =
      serviceRefusal(cloud::serviceRequest(endpoint(), http::Method::Post, "/v1/accounts/refresh",
                                           {{"refreshToken", "not-a-token-the-service-made"}}));

  CloudAuth restarted(endpoint(), clientData.path());
  // A client resumed from the file has no access token yet, so this first request has to renew.
  // The error it returns is the renewal's.
  const auto document = readOwnDocument(restarted, uid);
  ASSERT_FALSE(document.ok());
  EXPECT_EQ(document.error().message, reason);
  EXPECT_FALSE(restarted.currentUser().has_value());
  EXPECT_FALSE(std::filesystem::exists(sessionPath()));
  // Exactly one file may be set aside, and its content must match what was in the session file.
  EXPECT_EQ(keptAside("refused-"), std::vector<std::string>{kept.dump()});
}

// A renewal that does not reach the service, or that the service fails, ends nothing: the
// session and its file stay, and the renewal succeeds once the service answers.
struct RenewalFailure {
  // Becomes part of the test's name, so it has to be made of letters and digits.
  const char* name;
  int status;  // what the service in the way answers; 0: nothing listens there
};

// Takes the helpers from the fixture above and adds the failure as a parameter.
class FailedRenewalTest : public CloudAuthTest,
                          public ::testing::WithParamInterface<RenewalFailure> {};

TEST_P(FailedRenewalTest, KeepsTheSessionAndItsFile) {
  std::string uid;
  {
    CloudAuth auth(endpoint(), clientData.path());
    uid = signInAnonymously(auth).uid;
  }
  const std::string before = sessionText();
  LocalHttpServer failing;
  // The reply is valid JSON with an error status. It is registered before the server starts, and
  // the server is left stopped when the status is 0.
  failing.http().Post(
      "/v1/accounts/refresh",
      [status = GetParam().status](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(R"({"error":"the service is unwell"})", "application/json");
      });
  std::string failingUrl = "http://127.0.0.1:9";
  if (GetParam().status != 0) {
    failing.start();
    failingUrl = failing.baseUrl();
  }
  {
    // The clock is two hours on, so the client has to renew, and its address leads to the failing
    // service.
    CloudAuth cutOff({failingUrl, {}}, clientData.path(), twoHoursOn());
    const auto headers = awaitTask(cutOff.authorization());
    EXPECT_FALSE(headers.ok());
    // The request failed, but the user must still be signed in. This is what separates an outage
    // from a refusal, which ends the session.
    ASSERT_TRUE(cutOff.currentUser().has_value());
    EXPECT_EQ(cutOff.currentUser()->uid, uid);
  }
  // The text must be identical, so the failed attempt may not rewrite the token.
  EXPECT_EQ(sessionText(), before);
  // The empty prefix covers files set aside under every prefix, temporary ones included.
  EXPECT_TRUE(keptAside("").empty());
  // The same late clock makes this client renew too, now at the working service and with the token
  // left in the file.
  CloudAuth back(endpoint(), clientData.path(), twoHoursOn());
  const auto document = readOwnDocument(back, uid);
  EXPECT_TRUE(document.ok()) << document.error().message;
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedRenewalTest,
                         ::testing::Values(RenewalFailure{"Unreachable", 0},
                                           RenewalFailure{"ServerError", 500},
                                           RenewalFailure{"Unavailable", 503}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two runs on one data folder: the one that renews second finds its token replaced by the
// first one's renewal, takes the newer token from the file and stays signed in, and the file
// still resumes the session.
TEST_F(CloudAuthTest, ARenewalByAnotherRunOnTheFolderIsTakenUpNotTheEndOfTheSession) {
  std::string uid;
  {
    CloudAuth auth(endpoint(), clientData.path());
    uid = signInAnonymously(auth).uid;
  }
  // Both clients are made before either renews, so they start from the same refresh token. If the
  // second were made later, it would read the new token and the clash would not arise.
  CloudAuth first(endpoint(), clientData.path(), twoHoursOn());
  CloudAuth second(endpoint(), clientData.path(), twoHoursOn());
  const auto firstRead = readOwnDocument(first, uid);
  EXPECT_TRUE(firstRead.ok()) << firstRead.error().message;
  // The token this client holds in memory was replaced by the read above. It has to end up with
  // the one now in the file for the read to succeed.
  const auto secondRead = readOwnDocument(second, uid);
  EXPECT_TRUE(secondRead.ok()) << secondRead.error().message;
  EXPECT_TRUE(second.currentUser().has_value());
  // A file set aside here would mean that the second client took the replaced token for a refusal.
  EXPECT_TRUE(keptAside("").empty());
  CloudAuth next(endpoint(), clientData.path(), twoHoursOn());
  ASSERT_TRUE(next.currentUser().has_value());
  EXPECT_EQ(next.currentUser()->uid, uid);
  // The late clock forces one more renewal, so the token last written to the file is tried at the
  // service and not just read.
  const auto nextRead = readOwnDocument(next, uid);
  EXPECT_TRUE(nextRead.ok()) << nextRead.error().message;
}

TEST_F(CloudAuthTest, GoogleSignInRefusalCarriesTheServiceReason) {
  CloudAuth auth(endpoint(), clientData.path());
  // The token has three parts but is not a real one. The service is asked directly first, and the
  // client must pass on the same reason.
  const std::string reason = serviceRefusal(cloud::serviceRequest(
      endpoint(), http::Method::Post, "/v1/accounts/google", {{"idToken", "a.b.c"}}));
  const auto user = awaitTask(auth.signInWithGoogleIdToken("a.b.c"));
  ASSERT_FALSE(user.ok());
  EXPECT_EQ(user.error().message, reason);
  EXPECT_FALSE(auth.currentUser().has_value());
}

TEST_F(CloudAuthTest, UnreadableSessionFileStartsSignedOutAndIsKeptAside) {
  // The rows are an empty file, text that is not JSON, an object without its fields, one cut off
  // in the middle, an empty uid and a refresh token that is a number. The last two are valid JSON,
  // so the fields' values must be checked as well.
  const std::string contents[] = {
      "",
      "not json",
      "{}",
      R"({"uid":"u","refreshToken":"r","displayName":"","em)",
      R"({"uid":"","refreshToken":"r","displayName":"","email":"","anonymous":true})",
      R"({"uid":"u","refreshToken":7,"displayName":"","email":"","anonymous":true})"};
  for (const auto& content : contents) {
    SCOPED_TRACE(content);
    std::ofstream(sessionPath(), std::ios::trunc) << content;
    // The file is read and judged in the constructor, so the checks below need no request.
    CloudAuth auth(endpoint(), clientData.path());
    EXPECT_FALSE(auth.currentUser().has_value());
    EXPECT_FALSE(std::filesystem::exists(sessionPath()));
    // The content must be kept unchanged, even when it is empty: the first row expects one file
    // with no text.
    EXPECT_EQ(keptAside("corrupt-"), std::vector<std::string>{content});
    // Empties the folder so that the next row finds just its own file set aside.
    for (const auto& entry : std::filesystem::directory_iterator(clientData.path()))
      std::filesystem::remove(entry);
  }
}

}  // namespace
}  // namespace tivrel::testing
