// The file store client against the real service: an upload comes back byte for byte through
// its download URL (a plain GET), and refusals carry the service's reason.
#include "platform/cloud/cloud_filestore.h"

#include "tests/cloud/service_test.h"

namespace tivrel::testing {
namespace {

// Uploads a small picture through the file store client and fetches it back over plain HTTP, then
// checks two refusals. SetUp signs in anonymously, and the uid forms the path of the user's own
// picture. For a refusal, the test sends the request directly with the session's headers and
// expects the client to report the same reason.
class CloudFileStoreTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    uid = signInAnonymously(auth).uid;
    ASSERT_FALSE(uid.empty());
  }
  cloud::CloudAuth auth{endpoint(), clientData.path()};
  cloud::CloudFileStore files{endpoint(), auth};
  std::string uid;
  // PNG's signature, then bytes that text handling would damage (NUL, high bytes, line ends).
  const std::vector<std::uint8_t> picture{0x89, 'P',  'N',  'G',  '\r', '\n',
                                          0x1A, '\n', 0x00, 0xFF, 0x7F, '\r'};
};

TEST_F(CloudFileStoreTest, UploadComesBackThroughItsDownloadUrl) {
  const std::string path = "Profiles/" + uid;
  const auto url = awaitTask(files.put(path, picture, "image/png"));
  ASSERT_TRUE(url.ok()) << url.error().message;
  const auto askedAgain = awaitTask(files.downloadUrl(path));
  ASSERT_TRUE(askedAgain.ok()) << askedAgain.error().message;
  // The two links are not compared with each other; what counts is that both lead to the same
  // picture.
  for (const auto& link : {url.value(), askedAgain.value()}) {
    SCOPED_TRACE(link);
    // No session headers are passed, so the link has to work by itself.
    const auto fetched = awaitTask(http::download(link));
    ASSERT_TRUE(fetched.ok()) << fetched.error().message;
    EXPECT_EQ(fetched.value().status, 200);
    EXPECT_EQ(fetched.value().header("Content-Type"), "image/png");
    // Building the string from iterators keeps all 12 bytes. Treating the data as C text would
    // stop at the NUL after the first 8.
    EXPECT_EQ(fetched.value().body, std::string(picture.begin(), picture.end()));
  }
}

TEST_F(CloudFileStoreTest, AnotherUsersPictureIsRefusedWithTheServiceReason) {
  const auto headers = awaitTask(auth.authorization());
  ASSERT_TRUE(headers.ok() && !headers.value().empty());
  // The body is a single byte, unlike the picture the client sends, so the comparison relies on
  // the refusal not depending on the content.
  http::Request direct{http::Method::Put,
                       endpoint().baseUrl + "/v1/files/Profiles/someone-else",
                       headers.value(),
                       "x",
                       {}};
  direct.headers.emplace_back("Content-Type", "image/png");
  const std::string reason = serviceRefusal(direct);
  const auto url = awaitTask(files.put("Profiles/someone-else", picture, "image/png"));
  ASSERT_FALSE(url.ok());
  EXPECT_EQ(url.error().message, reason);
}

TEST_F(CloudFileStoreTest, UrlOfNothingStoredIsRefusedWithTheServiceReason) {
  const auto headers = awaitTask(auth.authorization());
  ASSERT_TRUE(headers.ok());
  // Nothing has been uploaded for this uid in the test, so the path is the user's own but empty.
  // The session's headers make both requests come from the same user.
  const std::string reason = serviceRefusal(
      cloud::serviceRequest(endpoint(), http::Method::Get, "/v1/files/Profiles/" + uid + "/url",
                            nullptr, headers.value()));
  const auto url = awaitTask(files.downloadUrl("Profiles/" + uid));
  ASSERT_FALSE(url.ok());
  EXPECT_EQ(url.error().message, reason);
}

}  // namespace
}  // namespace tivrel::testing
