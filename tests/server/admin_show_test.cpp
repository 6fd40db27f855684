// `tivrel-server show COLLECTION ID` on storage.
#include <gtest/gtest.h>

#include "backends.h"
#include "server/admin.h"

namespace tivrel::server::testing {
namespace {

// Calls the command's function in this process, so its return value stands for the exit code: 0
// for a printed document or the help, 1 for a missing document, 2 for wrong arguments.
TEST(AdminShow, PrintsTheDocumentOrSaysItIsMissing) {
  TestDatabase database(Backend::Sqlite);
  auto storage = database.open();
  const Json document = {{"word", "שלום"}, {"n", 3}};
  storage->put("todays_words", "solo", document);

  ::testing::internal::CaptureStdout();
  EXPECT_EQ(adminShowDocument(*storage, {"todays_words", "solo"}), 0);
  // Both sides are compared as parsed JSON, so spacing and key order don't matter, while the
  // Hebrew word must come back unchanged.
  EXPECT_EQ(Json::parse(::testing::internal::GetCapturedStdout()), document);

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(adminShowDocument(*storage, {"todays_words", "ad"}), 1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("todays_words/ad"), std::string::npos);

  ::testing::internal::CaptureStderr();
  // The captured text is fetched only to end this capture, as gtest allows one per stream at a
  // time.
  EXPECT_EQ(adminShowDocument(*storage, {"only-one"}), 2);
  ::testing::internal::GetCapturedStderr();

  ::testing::internal::CaptureStdout();
  EXPECT_EQ(adminShowDocument(*storage, {"--help"}), 0);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("show COLLECTION ID"), std::string::npos);
}

}  // namespace
}  // namespace tivrel::server::testing
