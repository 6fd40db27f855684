// The profile picture: its upload to "Profiles/" + id with the document's download URL, and
// fetching it back onto the user, which never leaves the sign-in waiting.
#include "platform/capture.h"
#include "tests/backend/backend_fixture.h"

namespace tivrel::testing {
namespace {

// Drives uploadAvatar and InitiateImageLoading against the test service and checks what is stored,
// logged and called back. A successful upload is followed from the PNG bytes to the stored file,
// the URL in the user document and the picture on the User. Addresses that give no picture go
// through the same loading path and must still reach the callback. UserPicture::FromBytes is also
// tested alone, without a backend. The upload tests provision a user first, because the stored
// path is built from a user id.
class PictureTest : public BackendTest {
 protected:
  FirebaseHandler& signedInBackend() {
    FirebaseHandler& backend = startBackend();
    const auto user =
        await(backend.HandleFirestoreUser(signInAnonymously(), loginType::ANONYMOUS, std::nullopt));
    // ASSERT macros need a void function, so a failed provisioning is recorded here and the
    // backend is returned all the same.
    if (!user) ADD_FAILURE() << "provisioning failed: " << user.error().message;
    return backend;
  }
  /// A small PNG picture of width x height pixels.
  static std::vector<std::uint8_t> png(int width, int height) {
    // Three bytes per pixel: 7 x 5 pixels take 105 bytes, each 200.
    RgbImage image{width, height,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 3), 200)};
    return capture::encodePng(image);
  }
  /// Loads the user's picture on the backend's object; true once onImageLoaded was called.
  bool loadPicture(FirebaseHandler& backend, User& user) {
    bool loaded = false;
    user.InitiateImageLoading(backend, [&] { loaded = true; });
    stepUntil([&] { return loaded; });
    return loaded;
  }
};

TEST_F(PictureTest, UploadStoresThePngAndTheUserFetchesItBack) {
  FirebaseHandler& backend = signedInBackend();
  const std::string id = backend.getUser()->id;
  // Unequal sides, so that width and height swapped in the decoder would fail the size checks
  // below.
  const std::vector<std::uint8_t> bytes = png(7, 5);
  ASSERT_FALSE(bytes.empty());
  std::vector<std::string> called;
  const auto url =
      await(backend.uploadAvatar(id, bytes, [&](const std::string& u) { called.push_back(u); }));
  ASSERT_TRUE(url.ok()) << url.error().message;
  ASSERT_TRUE(url.value().has_value());
  // Comparing the whole list proves both the URL passed and that the callback ran exactly once.
  EXPECT_EQ(called, std::vector<std::string>{*url.value()});
  EXPECT_EQ((*stored("users", id))["profileImage"], *url.value());
  const auto file = storage().getFile("Profiles/" + id);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->contentType, "image/png");
  EXPECT_EQ(logs.at(LogLevel::Info).back(), "Called callback");

  User& user = *backend.getUser();
  // The URL is set by hand, so the fetch starts from the returned address whether or not the
  // upload changes the user in memory.
  user.profileImage = *url.value();
  ASSERT_TRUE(loadPicture(backend, user));
  ASSERT_TRUE(user.userImage.has_value());
  EXPECT_EQ(user.userImage->width, 7);
  EXPECT_EQ(user.userImage->height, 5);
  // The picture keeps the encoded PNG file, not its decoded pixels.
  EXPECT_EQ(user.userImage->bytes, std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(user.userImage->pivot, (Vec2{0.5f, 0.5f}));
}

TEST_F(PictureTest, AFailedUploadIsLoggedAndCallsNoCallback) {
  FirebaseHandler& backend = signedInBackend();
  bool called = false;
  // Another user's path is refused by the service.
  const auto url = await(
      backend.uploadAvatar("someone-else", png(2, 2), [&](const std::string&) { called = true; }));
  // The task itself succeeds; the refusal shows as an empty optional inside the result.
  ASSERT_TRUE(url.ok()) << url.error().message;
  EXPECT_FALSE(url.value().has_value());
  EXPECT_FALSE(called);
  EXPECT_EQ(logs.starting(LogLevel::Error, "Upload task failed: ").size(), 1u);
}

TEST_F(PictureTest, AUserWithoutAPictureIsCalledBackAtOnce) {
  FirebaseHandler& backend = startBackend();
  User user(loginType::ANONYMOUS, "u", std::nullopt, "", "");
  bool loaded = false;
  // Called directly instead of through loadPicture, which steps frames: here the callback must run
  // before InitiateImageLoading returns.
  user.InitiateImageLoading(backend, [&] { loaded = true; });
  EXPECT_TRUE(loaded);
  EXPECT_FALSE(user.userImage.has_value());
}

struct UnreachablePicture {
  const char* name;
  // A function, because the service addresses are known only once the test runs, after the
  // parameters have been built.
  std::string (*url)(const std::string& serviceUrl, const std::string& deadUrl);
};

class UnreachablePictureTest : public PictureTest,
                               public ::testing::WithParamInterface<UnreachablePicture> {};

TEST_P(UnreachablePictureTest, IsLoggedAndTheSignInGoesOnWithoutAPicture) {
  std::string deadUrl;
  {
    // The scope ends this service before its address is used, which leaves a well-formed URL with
    // nothing behind it.
    RunningService gone;
    deadUrl = gone.baseUrl();
  }
  FirebaseHandler& backend = startBackend();
  auto user = std::make_shared<User>(loginType::GOOGLE, "u", std::string("דנה"), "",
                                     GetParam().url(service().baseUrl(), deadUrl));
  ASSERT_TRUE(loadPicture(backend, *user));
  EXPECT_FALSE(user->userImage.has_value());
  const auto errors = logs.starting(LogLevel::Error, "Loading the profile picture failed: ");
  ASSERT_EQ(errors.size(), 1u);
  // Strictly longer than the prefix, so the log line must also carry a reason.
  EXPECT_GT(errors[0].size(), std::string("Loading the profile picture failed: ").size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreachablePictureTest,
    ::testing::Values(UnreachablePicture{"ErrorAnswer",
                                         [](const std::string& s, const std::string&) {
                                           return s + "/v1/files/Profiles/nobody?token=x";
                                         }},
                      UnreachablePicture{"NoConnection",
                                         [](const std::string&, const std::string& dead) {
                                           return dead + "/v1/files/Profiles/u";
                                         }},
                      UnreachablePicture{"NotAnImage",
                                         [](const std::string& s, const std::string&) {
                                           return s + "/v1/health";
                                         }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserPictureTest, ReadsTheSizeOfPngAndJpegFilesAndRefusesOthers) {
  const std::vector<std::uint8_t> pngBytes =
      capture::encodePng(RgbImage{3, 9, std::vector<std::uint8_t>(81, 0)});
  const auto fromPng = UserPicture::FromBytes(std::string(pngBytes.begin(), pngBytes.end()));
  ASSERT_TRUE(fromPng.has_value());
  EXPECT_EQ(fromPng->width, 3);
  EXPECT_EQ(fromPng->height, 9);

  // A JPEG's start, an application segment, then a baseline frame header of 640 x 480.
  const std::string jpeg("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x01\xE0\x02\x80\x03",
                         18);
  // The length 18 is explicit because the bytes contain zeros, and a plain C string would end
  // after the fourth. The segment length 4 counts its own two bytes, so skipping it lands on FF
  // C0. The height comes first: 01 E0 is 480, then 02 80 is 640.
  const auto fromJpeg = UserPicture::FromBytes(jpeg);
  ASSERT_TRUE(fromJpeg.has_value());
  EXPECT_EQ(fromJpeg->width, 640);
  EXPECT_EQ(fromJpeg->height, 480);

  // Empty input, text, and a PNG signature cut off after four bytes.
  for (const std::string& other :
       {std::string(), std::string("{\"status\":\"ok\"}"), std::string("\x89PNG", 4)}) {
    EXPECT_FALSE(UserPicture::FromBytes(other).has_value()) << other;
  }
}

}  // namespace
}  // namespace tivrel::testing
