/*
 * Checks how a signing key lives in its file: the first load creates it, a later load reads the
 * same key back, and a file with loose permissions or no key in it is refused with an exception.
 * Each test works in its own temporary folder.
 */
#include "server/accounts/signing_key.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/server_accounts/service_under_test.h"

namespace tivrel::server {
namespace {

using testing::TempDir;

TEST(SigningKey, IsCreatedReadableByItsOwnerOnly) {
  TempDir dir;
  const auto path = (dir.path() / "key.pem").string();
  const auto key = SigningKey::loadOrCreate(path);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file-type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string data = "header.payload";
  EXPECT_TRUE(key.verify(data, key.sign(data)));
  // Nothing but the key file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SigningKey, IsTheSameKeyAtTheNextStart) {
  TempDir dir;
  const auto path = (dir.path() / "key.pem").string();
  const std::string data = "header.payload";
  const std::string signature = SigningKey::loadOrCreate(path).sign(data);
  EXPECT_TRUE(SigningKey::loadOrCreate(path).verify(data, signature));
  // A control: an unrelated key must reject the signature, so the success above cannot come from
  // verify() accepting anything.
  EXPECT_FALSE(SigningKey::ephemeral().verify(data, signature));
}

TEST(SigningKey, RefusesAKeyFileOthersMayRead) {
  TempDir dir;
  const auto path = (dir.path() / "key.pem").string();
  // Creates a valid key first, leaving the mode as the only reason for refusal.
  SigningKey::loadOrCreate(path);
  ::chmod(path.c_str(), 0644);
  EXPECT_THROW(SigningKey::loadOrCreate(path), std::runtime_error);
}

TEST(SigningKey, RefusesAFileThatHoldsNoKey) {
  TempDir dir;
  const auto path = (dir.path() / "key.pem").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load. The mode is then set to 0600 so that only the content can be at fault.
  std::ofstream(path) << "not a key\n";
  ::chmod(path.c_str(), 0600);
  EXPECT_THROW(SigningKey::loadOrCreate(path), std::runtime_error);
}

}  // namespace
}  // namespace tivrel::server
