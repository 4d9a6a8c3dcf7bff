// The square root of a sum of squares for the hot paths of the stepping (integration and cloth
// friction): the IEEE square root, correctly rounded, as std::sqrt takes it, but without the C
// library call that std::sqrt keeps for a negative argument to set errno. The two part only where
// std::sqrt calls sqrtf for an argument below 0, and a sum of squares is >= +0, +inf or NaN (a NaN
// comes back quieted with its payload from either), so the value is the same to the bit; a step
// with no call left in it keeps no registers for one.
#pragma once

#include <cmath>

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

}  // namespace VQPhysics
