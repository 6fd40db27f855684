/*
 * Exercises upload, download and the URL lookup of profile pictures through HTTP. An upload is
 * authorised by the user's access token in a header, and its reply carries a download URL with a
 * token of its own in the query, which is enough to fetch the bytes without signing in. The
 * fixture signs up one user per test, and its helpers build the requests. Refusals are checked
 * both by status and, where nothing may be written, by asking the storage directly.
 */
#include <gtest/gtest.h>

#include "tests/server_accounts/service_under_test.h"

namespace tivrel::server {
namespace {

using testing::JsonReply;
using testing::ServiceUnderTest;

// A tiny PNG-like payload with bytes that text handling would break.
const std::string kPicture("\x89PNG\r\n\x1a\n\0\x01\xff", 11);

class FileRoutesTest : public ::testing::Test {
 protected:
  // An empty token sends no Authorization header at all, which is how the tests make an
  // unauthenticated upload. The path is put into the URL as given, so a case can carry dot
  // segments or percent escapes.
  JsonReply upload(const std::string& path, const std::string& bytes, const std::string& token,
                   const std::string& type = "image/png") {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return testing::jsonReply(service.instance->client().Put(("/v1/files/" + path).c_str(), headers,
                                                             bytes, type.c_str()));
  }
  // GETs a download URL of this instance by its path and query.
  httplib::Result download(const std::string& url) {
    // The URL must start with this instance's base URL, because that many characters are cut off
    // without a check.
    return service.instance->client().Get(url.substr(service.instance->baseUrl().size()).c_str());
  }

  // The four members depend on their order: the service must run before the sign-up, and the uid
  // and token are read from the sign-up's reply.
  ServiceUnderTest service;
  nlohmann::json user = service.signUpAnonymous();
  std::string uid = user["uid"];
  std::string token = user["idToken"];
};

TEST_F(FileRoutesTest, UploadedPictureDownloadsByItsUrl) {
  const auto stored = upload("Profiles/" + uid, kPicture, token);
  ASSERT_EQ(stored.status, 200) << stored.body.dump();
  EXPECT_EQ(stored.body["result"], "stored");
  const std::string url = stored.body["downloadUrl"];
  // Searching backwards from position 0 can match just at the start, so a result of 0 means the
  // URL begins with this text. The token after it differs per upload and is not compared.
  EXPECT_EQ(url.rfind(service.instance->baseUrl() + "/v1/files/Profiles/" + uid + "?token=", 0), 0u)
      << url;
  const auto fetched = download(url);
  ASSERT_TRUE(fetched);
  EXPECT_EQ(fetched->status, 200);
  // Compares the full length, including the zero byte in the middle of the payload.
  EXPECT_EQ(fetched->body, kPicture);
  EXPECT_EQ(fetched->get_header_value("Content-Type"), "image/png");
}

TEST_F(FileRoutesTest, UrlRouteAnswersTheCurrentDownloadUrl) {
  httplib::Headers auth = {{"Authorization", "Bearer " + token}};
  const auto path = "/v1/files/Profiles/" + uid + "/url";
  // Asked before any upload, the route knows the user but finds no picture, hence 404 and not 403.
  EXPECT_EQ(testing::jsonReply(service.instance->client().Get(path.c_str(), auth)).status, 404);
  const auto first = upload("Profiles/" + uid, kPicture, token);
  const auto second = upload("Profiles/" + uid, "second picture", token);
  const auto asked = testing::jsonReply(service.instance->client().Get(path.c_str(), auth));
  ASSERT_EQ(asked.status, 200);
  EXPECT_EQ(asked.body["downloadUrl"], second.body["downloadUrl"]);
  EXPECT_EQ(download(asked.body["downloadUrl"])->body, "second picture");
  // A replaced picture's old URL no longer works.
  EXPECT_EQ(download(first.body["downloadUrl"])->status, 403);
}

TEST_F(FileRoutesTest, DownloadsNeedTheRightToken) {
  const std::string url = upload("Profiles/" + uid, kPicture, token).body["downloadUrl"];
  const std::string path = "/v1/files/Profiles/" + uid;
  auto client = service.instance->client();
  EXPECT_EQ(client.Get(path.c_str())->status, 403);
  EXPECT_EQ(client.Get((path + "?token=wrong").c_str())->status, 403);
  // The real token with one letter appended must fail too, so a match on its beginning is not
  // enough.
  EXPECT_EQ(download(url + "x")->status, 403);
  // A picture that does not exist answers 404 even though the token is wrong as well.
  EXPECT_EQ(client.Get("/v1/files/Profiles/nobody?token=x")->status, 404);
  EXPECT_EQ(download(url)->status, 200);
}

// A valid token on someone else's path, or outside Profiles, is 403; a missing or forged token is
// 401, even on the user's own path. The other user's upload must succeed first, so that the 403
// for its URL concerns an existing picture.
TEST_F(FileRoutesTest, UsersManageOnlyTheirOwnPicture) {
  const auto other = service.signUpAnonymous();
  const std::string otherUid = other["uid"];
  EXPECT_EQ(upload("Profiles/" + otherUid, kPicture, token).status, 403);
  EXPECT_EQ(upload("Profiles/" + uid, kPicture, "").status, 401);
  EXPECT_EQ(upload("Profiles/" + uid, kPicture, "forged.token.here").status, 401);
  EXPECT_EQ(upload("Other/" + uid, kPicture, token).status, 403);
  ASSERT_EQ(upload("Profiles/" + otherUid, kPicture, other["idToken"]).status, 200);
  const auto asked = testing::jsonReply(service.instance->client().Get(
      ("/v1/files/Profiles/" + otherUid + "/url").c_str(), {{"Authorization", "Bearer " + token}}));
  EXPECT_EQ(asked.status, 403);
  // None of the refused uploads to the user's own path may have left a file behind.
  EXPECT_FALSE(service.storage->getFile("Profiles/" + uid).has_value());
}

TEST_F(FileRoutesTest, BadUploadsAreRefusedAndStoreNothing) {
  const std::string own = "Profiles/" + uid;
  // Resolved, Profiles/../Profiles/uid would be the user's own path, so the 400 shows that dot
  // segments are refused and not tidied up, also when written as %2e%2e. The large case is 5 *
  // 1024 * 1024 + 1 = 5,242,881 bytes.
  const struct {
    const char* name;
    std::string path;
    std::string bytes;
    std::string type;
    int status;
  } cases[] = {
      {"dot-dot segment", "Profiles/../" + own, kPicture, "image/png", 400},
      {"encoded dot-dot", "Profiles/%2e%2e/" + own, kPicture, "image/png", 400},
      {"empty segment", "Profiles//" + uid, kPicture, "image/png", 400},
      {"trailing slash", own + "/", kPicture, "image/png", 400},
      {"too large", own, std::string(5 * 1024 * 1024 + 1, 'x'), "image/png", 413},
  };
  for (const auto& c : cases) {
    const auto reply = upload(c.path, c.bytes, token, c.type);
    EXPECT_EQ(reply.status, c.status) << c.name;
    EXPECT_TRUE(reply.body.is_object() && reply.body["error"].is_string()) << c.name;
  }
  EXPECT_FALSE(service.storage->getFile(own).has_value());
}

// Stands outside the fixture because the public base must be in the config before the service is
// made.
TEST(FileRoutes, DownloadUrlsUseThePublicBaseWhenOneIsSet) {
  ServerConfig config;
  // The trailing slash is deliberate: the expected URL below has a single slash between host and
  // path.
  config.publicBaseUrl = "https://files.example.org/";
  ServiceUnderTest service(config);
  const auto user = service.signUpAnonymous();
  const std::string uid = user["uid"];
  const auto reply = testing::jsonReply(service.instance->client().Put(
      ("/v1/files/Profiles/" + uid).c_str(),
      {{"Authorization", "Bearer " + user["idToken"].get<std::string>()}}, kPicture, "image/png"));
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body["downloadUrl"].get<std::string>().rfind(
                "https://files.example.org/v1/files/Profiles/" + uid + "?token=", 0),
            0u);
}

}  // namespace
}  // namespace tivrel::server
