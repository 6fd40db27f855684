#pragma once
// Cryptographic random bytes, SHA-256 digests, base64url, the run's shared pseudo-random generator,
// and the text measures that name rules need: length in UTF-16 code units and whole-text matching
// against a class of code points.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tivrel::crypto {

/// count bytes from the system's cryptographic random source; throws std::runtime_error when
/// the source fails.
std::vector<std::uint8_t> randomBytes(std::size_t count);

/// A SHA-256 digest.
using Sha256Digest = std::array<std::uint8_t, 32>;
/// The SHA-256 digest of these bytes (a UTF-8 text is hashed as its bytes).
Sha256Digest sha256(std::string_view bytes);
/// The SHA-256 digest of these bytes as 64 lowercase hexadecimal digits, two per byte in order.
std::string sha256Hex(std::string_view bytes);

/// The base64url form of the bytes, without padding (PKCE challenges, JWS parts, URL tokens).
std::string base64UrlEncode(std::string_view bytes);
/// The bytes of a base64url text (padding optional); none when it is not base64url.
std::optional<std::string> base64UrlDecode(std::string_view text);

/// A pseudo-random generator with the platform's default seed. Not thread-safe.
class PseudoRandom {
 public:
  /// A whole number drawn uniformly from [minInclusive, maxExclusive); minInclusive when the
  /// range is empty.
  int uniformInt(int minInclusive, int maxExclusive);

 private:
  std::mt19937 engine_;
};

/// The run's one shared generator, created at its first use; main thread only.
PseudoRandom& sharedRandom();

/// The code points of a UTF-8 text; each byte that is not part of a valid sequence becomes
/// U+FFFD, as a decoder of outside text would make it.
std::u32string decodeUtf8(std::string_view utf8);
/// The characters of a UTF-8 text, each as its own UTF-8 text (a stray continuation byte stays
/// with the character before it; one at the start stands alone).
std::vector<std::string> utf8Characters(std::string_view utf8);
/// The length of a UTF-8 text in UTF-16 code units (two for code points above U+FFFF).
std::size_t utf16Length(std::string_view utf8);

/// An inclusive range of code points, one member of a character class.
struct CodePointRange {
  char32_t first;
  char32_t last;
};
/// True when the text is one or more code points, each inside one of the ranges: the pattern
/// "^[class]+$". Invalid bytes count as U+FFFD.
bool matchesCharacterClass(std::string_view utf8,
                           std::initializer_list<CodePointRange> characterClass);

}  // namespace tivrel::crypto
