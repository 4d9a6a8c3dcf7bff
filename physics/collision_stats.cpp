/*
 * Zeroes the test and sweep counters for a new count; the sort count survives.
 */
#include "physics/collision_stats.h"

namespace VQPhysics {

void CollisionStats::Clear() {
  ballBallAABBFail = 0;
  ballBallCheck = 0;
  ballLineAABBFail = 0;
  ballLineCheck = 0;
  sweepChecks = 0;
  sweepItems = 0;
  sweepPotentialCollisions = 0;
}

}  // namespace VQPhysics
