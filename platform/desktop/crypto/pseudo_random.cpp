// The shared pseudo-random generator: one default-seeded Mersenne Twister per run.
#include "platform/crypto.h"

namespace tivrel::crypto {

int PseudoRandom::uniformInt(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
}

PseudoRandom& sharedRandom() {
  static PseudoRandom shared;
  return shared;
}

}  // namespace tivrel::crypto
