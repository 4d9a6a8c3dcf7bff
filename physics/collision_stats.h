// The narrow and broad phases' work counters: how many box tests failed or let an exact test run,
// and what the last sweep of the broad phase saw. One shared object (CollisionDetection::stats)
// accumulates until it is cleared; it only counts and never changes a test's answer.
#pragma once

#include <cstdint>

namespace VQPhysics {

class CollisionStats {
 public:
  // Ball-ball pairs whose swept boxes do not overlap.
  std::int32_t ballBallAABBFail = 0;
  // Ball-ball pairs whose boxes overlap, so the exact swept test runs.
  std::int32_t ballBallCheck = 0;
  // Ball-segment box failures, plus ball-chain failures of the whole chain's box.
  std::int32_t ballLineAABBFail = 0;
  // Ball-segment pairs whose boxes overlap.
  std::int32_t ballLineCheck = 0;
  // Work of the broad phase's latest sort (set after each fill, never cleared).
  std::int32_t sortIterations = 0;
  // Active-list visits of the latest sweep.
  std::int32_t sweepChecks = 0;
  // Bodies in the latest sweep's sorted list.
  std::int32_t sweepItems = 0;
  // Candidate pairs of the latest sweep.
  std::int32_t sweepPotentialCollisions = 0;

  // Zeroes every counter but sortIterations, which keeps the count of the latest sort.
  void Clear();
};

// Adds one to a counter that is never cleared on its own: it wraps around like a 32-bit counter
// (a long session can run past 2^31 tests) instead of overflowing.
inline void CountOne(std::int32_t& counter) {
  counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
}

}  // namespace VQPhysics
