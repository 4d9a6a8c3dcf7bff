#include "physics/sweep_broad_phase.h"

#include <cmath>
#include <string>

#include "physics/collision_detection.h"

namespace VQPhysics {

namespace {

// The platform's float ordering: NaN sorts before every number and equals another NaN.
int CompareFloats(float a, float b) {
  if (a < b) return -1;
  if (a > b) return 1;
  if (a == b) return 0;
  if (std::isnan(a)) return std::isnan(b) ? 0 : -1;
  return 1;
}

[[noreturn]] void RefuseBodyWithoutShape(const PhysicsBody* body, std::int32_t index) {
  throw InvalidPhysicsBodyError("SweepBroadPhase: body " + std::to_string(index) +
                                (body == nullptr ? " is null" : " has no shape") +
                                "; every body of the broad phase must carry a shape");
}

}  // namespace

int SweepBroadPhase::XAxisComparer::Compare(const AxisItem& a, const AxisItem& b) const {
  return CompareFloats(a.bounds.bottomLeftBound.x, b.bounds.bottomLeftBound.x);
}

void SweepBroadPhase::Clear() {
  axisSortedList.Clear();
}

void SweepBroadPhase::FillPotentialCollisions(const VQBetterList<PhysicsBody*>& physicsBodies,
                                              float deltaTime, float integrationTime,
                                              const PhysicsConstants& constants) {
  const bool reuse = axisSortedList.Count() == physicsBodies.size;

  // Refuse a body without a shape before anything changes: its box and its sweep test need one.
  if (reuse) {
    std::int32_t index = 0;
    for (auto* node = axisSortedList.First(); node != nullptr; node = node->Next, ++index) {
      const PhysicsBody* body = node->Value.body.body;
      if (body == nullptr || body->shape == nullptr) RefuseBodyWithoutShape(body, index);
    }
  } else {
    for (std::int32_t i = 0; i < physicsBodies.size; ++i) {
      const PhysicsBody* body = physicsBodies.buffer[i];
      if (body == nullptr || body->shape == nullptr) RefuseBodyWithoutShape(body, i);
    }
  }

  // 1. Predict and sort.
  if (reuse) {
    for (auto* node = axisSortedList.First(); node != nullptr; node = node->Next) {
      AxisItem& item = node->Value;
      item.body.nextTransform = item.body.body->TransformAfterDelta(deltaTime, integrationTime, constants);
      item.bounds = item.body.bounds();
    }
    axisSortedList.InsertionSort(xAxisCompare);
  } else {
    axisSortedList.Clear();
    for (std::int32_t i = 0; i < physicsBodies.size; ++i) {
      PhysicsBody* body = physicsBodies.buffer[i];
      ColliderBody collider(body, body->TransformAfterDelta(deltaTime, integrationTime, constants));
      axisSortedList.AddLast(AxisItem{collider, collider.bounds()});
    }
    axisSortedList.QuickSort(xAxisCompare);
  }

  // 2.-3. Sweep along x with the list of boxes that may still overlap the next item.
  potentialCollisions.Clear();
  activeList.clear();
  std::int32_t checks = 0;
  // The sorted list is not changed during the sweep, so the active list can point into it; items
  // that leave are squeezed out in the same pass, which keeps the others in their order.
  for (auto* itemNode = axisSortedList.First(); itemNode != nullptr; itemNode = itemNode->Next) {
    const AxisItem& item = itemNode->Value;
    if (!item.body.body->shape->isActive) continue;
    const bool itemDynamic = item.body.body->type == PhysicsBodyType::DynamicBody;
    const std::size_t activeCount = activeList.size();
    const AxisItem** actives = activeList.data();
    std::size_t kept = 0;
    for (std::size_t a = 0; a < activeCount; ++a) {
      const AxisItem& active = *actives[a];
      CountOne(checks);
      if (active.bounds.topRightBound.x < item.bounds.bottomLeftBound.x) {
        // Ends left of this item, so left of every later one too.
        continue;
      }
      actives[kept++] = &active;
      if (!itemDynamic && active.body.body->type != PhysicsBodyType::DynamicBody) {
        // Two static bodies never collide.
      } else if (AABBBounds::CanCollideY(item.bounds, active.bounds)) {
        potentialCollisions.Add(CollisionPair(active, item));
      }
    }
    activeList.resize(kept);
    activeList.push_back(&item);
  }
  activeList.clear();

  // 5. Statistics.
  CollisionStats& stats = CollisionDetection::stats;
  stats.sweepItems = axisSortedList.Count();
  stats.sweepPotentialCollisions = potentialCollisions.size;
  stats.sweepChecks = checks;
  stats.sortIterations = axisSortedList.sortIterations;
}

}  // namespace VQPhysics
