// Random bytes, SHA-256 and the shared pseudo-random generator.
#include "platform/crypto.h"

#include <gtest/gtest.h>

#include <set>

namespace tivrel::crypto {
namespace {

// Zero is a valid count and gives an empty result.
TEST(RandomBytes, GivesExactlyTheCountAskedFor) {
  for (const std::size_t count : {0u, 1u, 16u, 1000u}) EXPECT_EQ(randomBytes(count).size(), count);
}

TEST(RandomBytes, CoversEveryByteValueAndNeverRepeatsADraw) {
  // With 65536 bytes each value is expected about 256 times, so the chance of one being absent is
  // negligible and the test does not fail at random.
  const auto many = randomBytes(1 << 16);
  EXPECT_EQ(std::set<std::uint8_t>(many.begin(), many.end()).size(), 256u);
  EXPECT_NE(randomBytes(32), randomBytes(32));
}

// Published digests of the standard's examples.
TEST(Sha256, MatchesTheStandardExamples) {
  struct Case {
    std::string text;
    std::string hex;
  };
  // The last text is 56 bytes long. With the padding byte and the 8-byte length it no longer fits
  // one 64-byte block, so it also exercises a digest over two blocks.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const auto& c : cases) EXPECT_EQ(sha256Hex(c.text), c.hex) << '"' << c.text << '"';
}

TEST(Sha256, HexIsTheRawDigestInLowercaseDigitsInByteOrder) {
  const std::string text = "שלום 123";
  const auto digest = sha256(text);
  const auto hex = sha256Hex(text);
  ASSERT_EQ(hex.size(), 64u);
  for (std::size_t i = 0; i < digest.size(); ++i) {
    // Byte i is written as characters 2i and 2i + 1, high digit first.
    EXPECT_EQ(std::stoi(hex.substr(2 * i, 2), nullptr, 16), digest[i]);
  }
  EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(sha256Hex(text), sha256Hex(text + " "));
}

// The upper bound is exclusive: uniformInt(3, 9) gives 3 to 8, six values, and 2000 draws are
// ample to see each of them.
TEST(PseudoRandom, DrawsEveryValueOfTheRangeAndNothingOutside) {
  PseudoRandom random;
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int value = random.uniformInt(3, 9);
    ASSERT_GE(value, 3);
    ASSERT_LT(value, 9);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST(PseudoRandom, AnEmptyRangeGivesItsLowerEnd) {
  PseudoRandom random;
  EXPECT_EQ(random.uniformInt(5, 5), 5);
  // A reversed range counts as empty too and gives its first argument.
  EXPECT_EQ(random.uniformInt(7, 2), 7);
}

TEST(PseudoRandom, GeneratorsStartFromTheSameDefaultSeed) {
  PseudoRandom first;
  PseudoRandom second;
  std::vector<int> a;
  std::vector<int> b;
  for (int i = 0; i < 20; ++i) {
    a.push_back(first.uniformInt(0, 1000));
    b.push_back(second.uniformInt(0, 1000));
  }
  EXPECT_EQ(a, b);
  // Without this check a generator that returned one constant would pass the comparison above.
  EXPECT_GT(std::set<int>(a.begin(), a.end()).size(), 1u);
}

TEST(PseudoRandom, TheSharedGeneratorIsOneObjectThatKeepsItsState) {
  EXPECT_EQ(&sharedRandom(), &sharedRandom());
  // The copy takes over the current state, whatever earlier draws left it at. The two sequences
  // stay equal only if every call to sharedRandom continues the same object instead of seeding a
  // new one.
  PseudoRandom snapshot = sharedRandom();
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(sharedRandom().uniformInt(0, 1 << 30), snapshot.uniformInt(0, 1 << 30));
}

}  // namespace
}  // namespace tivrel::crypto
