// Sweep-and-prune broad phase on the table plane: predicts every body's transform at the end of the
// interval, sorts the swept boxes along world x and sweeps them with an active list, producing the
// pairs whose boxes overlap on x and z and of which at least one body is dynamic. The sorted list
// is kept between fills (an insertion sort of a nearly sorted list is all the usual fill needs);
// no pairs are kept beyond the next fill. The bodies belong to the caller.
#pragma once

#include <cstdint>
#include <vector>

#include "physics/body_records.h"
#include "physics/collision.h"
#include "physics/containers/comparer.h"
#include "physics/containers/vq_better_list.h"
#include "physics/containers/vq_linked_list.h"
#include "physics/physics_body.h"
#include "physics/physics_constants.h"

namespace VQPhysics {

// One body of the sweep with the box it sweeps over the interval.
struct SweepAxisItem {
  ColliderBody body{};
  AABBBounds bounds{};
};

// A candidate pair: body1 is the body earlier in the x order.
struct SweepCollisionPair {
  ColliderBody body1{};
  ColliderBody body2{};

  SweepCollisionPair() = default;
  SweepCollisionPair(const SweepAxisItem& i1, const SweepAxisItem& i2) : body1(i1.body), body2(i2.body) {}
};

class SweepBroadPhase {
 public:
  using AxisItem = SweepAxisItem;
  using CollisionPair = SweepCollisionPair;

  // Orders items by the least x of their boxes as the platform compares floats: -1 less, +1
  // greater, 0 equal; a NaN is less than every number and equal to another NaN.
  class XAxisComparer : public IComparer<AxisItem> {
   public:
    int Compare(const AxisItem& a, const AxisItem& b) const override;
  };

  SweepBroadPhase() = default;

  // Empties the sorted list so that the next fill rebuilds it; call it whenever the set of bodies
  // changes (reuse is decided by the count alone).
  void Clear();

  // Predicts each body over deltaTime (sub-stepped by integrationTime when it is not 0), sorts and
  // sweeps, and fills potentialCollisions and the sweep counters of CollisionDetection::stats.
  // Every body must carry a shape: a body without one is refused with InvalidPhysicsBodyError
  // before the sorted list's order, the pairs or the counters change and before any override of a
  // class derived from PhysicsBody or Shape is called.
  void FillPotentialCollisions(const VQBetterList<PhysicsBody*>& physicsBodies, float deltaTime,
                               float integrationTime, const PhysicsConstants& constants);

  // The candidate pairs of the last fill, in the order of their later member in the x order.
  VQBetterList<CollisionPair> potentialCollisions;

 protected:
  // An entry of the active list: the item's node with the item's box and its body's type, side by
  // side so that a test reads one record. The box is the item's own (its least x is not read),
  // copied in one piece.
  struct ActiveBox {
    AABBBounds box{};
    const VQLinkedListNode<AxisItem>* node = nullptr;
    PhysicsBodyType type = PhysicsBodyType::StaticBody;

    bool IsDynamic() const { return type == PhysicsBodyType::DynamicBody; }
  };
  // Working list of the sweep: the items of axisSortedList whose boxes may still overlap the next
  // item, in the order they entered. Holds a slot per body (grown with the body count, never
  // shrunk); only the sweep's own count of slots is in use, and only during FillPotentialCollisions.
  std::vector<ActiveBox> activeList;
  // One item per body in ascending order of the box's least x; kept between fills.
  VQLinkedList<AxisItem> axisSortedList;

 private:
  const XAxisComparer xAxisCompare{};
};

}  // namespace VQPhysics
