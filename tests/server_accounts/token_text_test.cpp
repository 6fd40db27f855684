/*
 * Checks the text helpers behind tokens: base64url in both directions, including input the decoder
 * must refuse, random tokens, and whole-text comparison.
 */
#include "server/accounts/token_text.h"

#include <gtest/gtest.h>

#include <set>

namespace tivrel::server {
namespace {

TEST(TokenText, Base64UrlRoundTripsEveryLengthAndByte) {
  std::string bytes;
  // Bytes are appended after the checks, so round i tests length i, from empty to 69, covering
  // every remainder modulo 3. The cast wraps negative values: the last one, 255 - 483 = -228,
  // becomes byte 28.
  for (int i = 0; i < 70; ++i) {
    const auto encoded = base64UrlEncode(bytes);
    EXPECT_EQ(encoded.find_first_of("+/="), std::string::npos) << encoded;
    EXPECT_EQ(base64UrlDecode(encoded), bytes) << "length " << i;
    bytes += static_cast<char>(255 - i * 7);
  }
}

TEST(TokenText, Base64UrlRefusesWhatIsNotBase64Url) {
  // A lone "a" holds six bits, too few for a byte.
  const char* cases[] = {"a", "ab+c", "ab/c", "a b", "ab.c", "AB", "AAB"};
  // "AB" and "AAB" carry non-zero leftover bits: a second spelling of the same bytes.
  for (const char* text : cases) EXPECT_FALSE(base64UrlDecode(text).has_value()) << text;
}

TEST(TokenText, RandomTokensAreUrlSafeAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const auto token = randomUrlSafeToken(21);
    // 21 bytes are 168 bits, exactly 28 characters of six bits, so no padding is involved.
    EXPECT_EQ(token.size(), 28u);
    EXPECT_EQ(base64UrlDecode(token)->size(), 21u);
    seen.insert(token);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(TokenText, ConstantTimeEqualsComparesWholeTexts) {
  EXPECT_TRUE(constantTimeEquals("secret", "secret"));
  EXPECT_FALSE(constantTimeEquals("secret", "secreT"));
  // A matching prefix is not enough.
  EXPECT_FALSE(constantTimeEquals("secret", "secret2"));
  EXPECT_FALSE(constantTimeEquals("", "x"));
  EXPECT_TRUE(constantTimeEquals("", ""));
}

}  // namespace
}  // namespace tivrel::server
