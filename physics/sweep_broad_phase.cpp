#include "physics/sweep_broad_phase.h"

#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <typeinfo>

#include "physics/collision_detection.h"
#include "physics/line_shape.h"
#include "physics/sphere_shape.h"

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

// CompareFloats(a, b) > 0: a number after a NaN, or a greater number.
bool XAfter(float a, float b) {
  if (a > b) return true;
  if (a <= b) return false;
  return !std::isnan(a);
}

// ColliderBody::bounds of a body that has been checked for a shape, with the box of a shape that
// is exactly a sphere made here and the kept box of an exact segment looked up here instead of in
// two calls: every body is boxed in every pass.
[[gnu::always_inline]] inline AABBBounds SweptBox(const ColliderBody& collider) {
  const PhysicsBody* body = collider.body;
  const Shape* shape = body->shape.get();
  if (shape != nullptr) {
    const std::type_info* type = &typeid(*shape);
    if (type == &typeid(SphereShape)) {
      return AABBBounds::OfSweptSphere(body->currentTransform, collider.nextTransform,
                                       static_cast<const SphereShape*>(shape)->radius);
    }
    if (type == &typeid(LineShape))
      return static_cast<const LineShape*>(shape)->Bounds(body->currentTransform);
  }
  return collider.bounds();
}

// Position of a node in the list, counted from 0 (for the text of an error).
std::int32_t IndexOf(const VQLinkedList<SweepAxisItem>& list, const VQLinkedListNode<SweepAxisItem>* node) {
  std::int32_t index = 0;
  for (auto* n = list.First(); n != node; n = n->Next) ++index;
  return index;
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
    for (auto* node = axisSortedList.First(); node != nullptr; node = node->Next) {
      const PhysicsBody* body = node->Value.body.body;
      if (body == nullptr || body->shape == nullptr)
        RefuseBodyWithoutShape(body, IndexOf(axisSortedList, node));
    }
  } else {
    for (std::int32_t i = 0; i < physicsBodies.size; ++i) {
      const PhysicsBody* body = physicsBodies.buffer[i];
      if (body == nullptr || body->shape == nullptr) RefuseBodyWithoutShape(body, i);
    }
  }

  // 1. Predict and sort.
  if (reuse) {
    // Whether the kept order still holds for the new boxes is seen while they are written: the
    // insertion sort exchanges nothing in a list whose every neighbouring pair is in order, so
    // such a list is left as it is and only the sort's counter is set. The test here is the plain
    // "previous <= key" of numbers; a NaN key fails it and leaves the ordering to the sort, which
    // is right for any list.
    bool ordered = true;
    float previousKey = -std::numeric_limits<float>::infinity();
    for (auto* node = axisSortedList.First(); node != nullptr; node = node->Next) {
      AxisItem& item = node->Value;
      // Made in place: the returned transform initialises the slot itself instead of a temporary
      // that is then copied (a transform is trivially destructible, so its slot can be reused).
      ::new (static_cast<void*>(&item.body.nextTransform))
          Transform(item.body.body->PredictTransform(deltaTime, integrationTime, constants));
      item.bounds = SweptBox(item.body);
      const float key = item.bounds.bottomLeftBound.x;
      ordered &= previousKey <= key;
      previousKey = key;
    }
    if (ordered) {
      axisSortedList.CountInsertionSortOfOrderedList();
    } else {
      // The comparer is this class's own member, so its type is exactly XAxisComparer.
      axisSortedList.InsertionSortBy([](const AxisItem& a, const AxisItem& b) {
        return XAfter(a.bounds.bottomLeftBound.x, b.bounds.bottomLeftBound.x);
      });
    }
  } else {
    axisSortedList.Clear();
    for (std::int32_t i = 0; i < physicsBodies.size; ++i) {
      PhysicsBody* body = physicsBodies.buffer[i];
      ColliderBody collider(body, body->PredictTransform(deltaTime, integrationTime, constants));
      axisSortedList.AddLast(AxisItem{collider, SweptBox(collider)});
    }
    axisSortedList.QuickSort(xAxisCompare);
  }

  // 2.-3. Sweep along x with the list of boxes that may still overlap the next item. The sorted
  // list is not changed during the sweep, so the active list can point into it. Each item is
  // tested against the actives in the order they entered; those that end left of it leave, as
  // they end left of every later item too, and the others close up behind them in their order.
  // An active's kind is read when it enters: nothing but this loop runs until the sweep ends.
  potentialCollisions.Clear();
  const auto itemCount = static_cast<std::size_t>(axisSortedList.Count());
  if (activeList.size() < itemCount) activeList.resize(itemCount);
  ActiveBox* const actives = activeList.data();
  std::size_t activeCount = 0;
  std::uint32_t checks = 0;  // wraps like the 32-bit counter it is reported as
  for (auto* itemNode = axisSortedList.First(); itemNode != nullptr; itemNode = itemNode->Next) {
    const AxisItem& item = itemNode->Value;
    const PhysicsBody* itemBody = item.body.body;
    if (!itemBody->shape->isActive) continue;
    const bool itemDynamic = itemBody->type == PhysicsBodyType::DynamicBody;
    const float left = item.bounds.bottomLeftBound.x;
    const float bottom = item.bounds.bottomLeftBound.y;
    const float top = item.bounds.topRightBound.y;
    checks += static_cast<std::uint32_t>(activeCount);
    // Two static bodies never collide; the z test is CanCollideY(item.bounds, active.bounds).
    auto pairWith = [&](const ActiveBox& active) {
      if ((itemDynamic || active.dynamic) && bottom <= active.topZ && active.bottomZ <= top) {
        CollisionPair& pair = potentialCollisions.AppendSlot();
        pair.body1 = active.item->body;
        pair.body2 = item.body;
      }
    };
    // Up to the first active that leaves, nothing moves.
    const ActiveBox* const end = actives + activeCount;
    const ActiveBox* active = actives;
    for (; active != end; ++active) {
      if (active->rightX < left) break;
      pairWith(*active);
    }
    if (active != end) {
      ActiveBox* kept = actives + (active - actives);
      for (++active; active != end; ++active) {
        if (active->rightX < left) continue;
        *kept = *active;
        pairWith(*kept++);
      }
      activeCount = static_cast<std::size_t>(kept - actives);
    }
    actives[activeCount++] = ActiveBox{item.bounds.topRightBound.x, bottom, top, itemDynamic, &item};
  }

  // 5. Statistics.
  CollisionStats& stats = CollisionDetection::stats;
  stats.sweepItems = axisSortedList.Count();
  stats.sweepPotentialCollisions = potentialCollisions.size;
  stats.sweepChecks = static_cast<std::int32_t>(checks);
  stats.sortIterations = axisSortedList.sortIterations;
}

}  // namespace VQPhysics
