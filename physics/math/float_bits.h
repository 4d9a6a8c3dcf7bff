// Tests of a float read from its bits, for the hot paths of the stepping.
#pragma once

#include <cstdint>
#include <cstring>

namespace VQPhysics {

// x == 0.0f: +0 and -0 are the only floats whose bits are zero but for the sign (a NaN or a
// subnormal has mantissa bits, and the engine runs in the IEEE mode, where a subnormal is not taken
// as zero). The integer test needs no zero register and no branch for the unordered case.
[[gnu::always_inline]] inline bool IsZeroBits(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof(bits));
  return (bits & 0x7fffffffu) == 0u;
}

}  // namespace VQPhysics
