// The square root of a sum of squares for the hot paths of the stepping (integration and cloth
// friction): the IEEE square root, correctly rounded, as std::sqrt takes it, but without the C
// library call that std::sqrt keeps for a negative argument to set errno. The two part only where
// std::sqrt calls sqrtf for an argument below 0, and a sum of squares is >= +0, +inf or NaN (a NaN
// comes back quieted with its payload from either), so the value is the same to the bit; a step
// with no call left in it keeps no registers for one.
#pragma once

#include <cmath>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace VQPhysics {

[[gnu::always_inline]] inline float RootOfSquares(float sumOfSquares) {
#if defined(__SSE2__)
  // The instruction itself: the intrinsic's vector would first be built with its upper lanes
  // zeroed, through a general register.
  float root;
  __asm__("sqrtss %1, %0" : "=x"(root) : "x"(sumOfSquares));
  return root;
#else
  return std::sqrt(sumOfSquares);
#endif
}

#if defined(__SSE2__)
// The same root, in lane 0 of a vector register; the other lanes hold whatever the register held,
// for a caller that spreads lane 0 or reads it alone: spreading it then takes one shuffle, where
// a float would first be copied.
[[gnu::always_inline]] inline __m128 RootOfSquaresInLane0(float sumOfSquares) {
  __m128 root;
  __asm__("sqrtss %1, %0" : "=x"(root) : "x"(sumOfSquares));
  return root;
}
#endif

}  // namespace VQPhysics
