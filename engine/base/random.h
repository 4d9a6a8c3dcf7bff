// The engine's uniform random source: one process-wide generator (xorshift128+ seeded by
// splitmix64), seedable so a run or a test can be repeated. Not for cryptography.
#pragma once

#include <cstdint>

namespace engine {

struct Random {
  // Restarts the sequence from a seed. The generator starts from seed 0 if never seeded.
  static void InitState(std::uint64_t seed);
  // A float uniformly distributed in [min, max] (min when the two are equal).
  static float Range(float min, float max);
  // A float in [0, 1).
  static float value();
};

}  // namespace engine
