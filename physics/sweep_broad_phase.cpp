#include "physics/sweep_broad_phase.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "physics/collision_detection.h"
#include "physics/line_shape.h"
#include "physics/math/float_bits.h"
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

// The box of a ball moving from one placement's position to another's, written into `box`; returns
// its least x. AABBBounds::OfSweptSphere, stored in one write.
[[gnu::always_inline]] inline float BoxSweptSphere(const Transform& from, const Transform& to, float radius,
                                                   AABBBounds& box) {
#if defined(__SSE2__)
  static_assert(sizeof(AABBBounds) == 4 * sizeof(float), "least x, least z, greatest x, greatest z");
  const __m128 corners = AABBBounds::SweptSphereCorners(from, to, radius);
  _mm_storeu_ps(reinterpret_cast<float*>(&box), corners);
  return _mm_cvtss_f32(corners);
#else
  box = AABBBounds::OfSweptSphere(from, to, radius);
  return box.bottomLeftBound.x;
#endif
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

// A body of the very class PhysicsBody, whose prediction is the library's own.
bool IsPlainBody(const PhysicsBody& body) {
  return &typeid(body) == &typeid(PhysicsBody);
}

// The kinds of shape that the broad phase boxes itself; anything else (a class derived from one of
// them too) boxes itself through GetBounds.
enum class ShapeKind { Sphere, Line, Other };

ShapeKind KindOf(const Shape& shape) {
  const std::type_info* type = &typeid(shape);
  if (type == &typeid(SphereShape)) return ShapeKind::Sphere;
  if (type == &typeid(LineShape)) return ShapeKind::Line;
  return ShapeKind::Other;
}

using AxisNode = VQLinkedListNode<SweepAxisItem>;

// A cursor into the storage of a list of pairs and the end of that storage.
struct PairSlots {
  SweepCollisionPair* next = nullptr;
  SweepCollisionPair* end = nullptr;
};

// The list's own append at `cursor` (the end of the storage, or null without one): the count is
// set from the cursor, the list appends a slot (growing its storage as it does when full or
// absent), and the cursor returned is that slot, with the end of the storage it is in now.
[[gnu::noinline]] PairSlots AppendPairSlot(VQBetterList<SweepCollisionPair>& pairs, SweepCollisionPair* cursor) {
  pairs.size = static_cast<std::int32_t>(cursor - pairs.buffer.data());
  SweepCollisionPair* slot = &pairs.AppendSlot();
  return {slot, pairs.buffer.data() + pairs.buffer.Length()};
}

// item.bounds = item.body.bounds(), with a sphere and a segment of exactly those classes boxed here;
// returns the least x of the box.
[[gnu::always_inline]] inline float BoxItem(SweepAxisItem& item) {
  const PhysicsBody* body = item.body.body;
  const Shape* shape = body->shape.get();
  if (shape != nullptr) {
    const ShapeKind kind = KindOf(*shape);
    if (kind == ShapeKind::Sphere) {
      return BoxSweptSphere(body->currentTransform, item.body.nextTransform,
                            static_cast<const SphereShape*>(shape)->radius, item.bounds);
    }
    if (kind == ShapeKind::Line) {
      item.bounds = static_cast<const LineShape*>(shape)->Bounds(body->currentTransform);
      return item.bounds.bottomLeftBound.x;
    }
  }
  item.bounds = item.body.bounds();
  return item.bounds.bottomLeftBound.x;
}

// The least key of all: the key that the first item's is compared with.
constexpr float kLeastKey = -std::numeric_limits<float>::infinity();

// The first node of the list whose key breaks the order, and its position counted from 0.
struct OutOfOrder {
  AxisNode* node = nullptr;
  std::int32_t index = 0;
};

// Predicts and boxes every kept item in list order and returns the first node whose new key breaks
// the order (fails the plain "previous <= key" of numbers, the first key compared with -inf; a NaN
// key fails it) with its position, or a null node when all are in order. The position is the count
// of the list less the nodes from that one on, which the walk after it counts.
//
// A body without a shape is refused when it is reached, before anything is done for it. The items
// before it then have new predictions and boxes, but the pairs, the counters and the order of the
// list are still those of the last fill, and the next fill writes every item again before it looks
// at the order. Nothing that a class derived from PhysicsBody or Shape may override runs before every
// body is known to carry a shape: a body of a derived class, or one with a shape that is not exactly
// a sphere or a segment, has the rest of the list checked before its prediction. A plain body with
// such a shape runs only the library's own code, which changes neither the body's shape nor the
// shape's kind; the body and the shape are read again after the prediction rather than kept over its
// call, and the kind stays known from the branch taken.
//
// No item of the kept list has a null body: the rebuild refuses a null body before it clears the
// list, it makes each item from a body it has checked, and the sorts only exchange whole items, so
// only the shape is tested here (the check of the rest still tests both, as it is cheap there).
//
// Up to the first key out of order, each key after the first is compared with the one before it as
// the previous node's item holds it (the very float the box stored and the prediction returned): no
// float and no pointer to one is kept over the next prediction's call. The items after that key are
// only predicted and boxed, as the order is left to the sort anyway.
//
// Inline so that each of the caller's cases gets its own copy, in which an integration time passed
// as a constant takes the prediction's test of it away, and a time the caller has tested takes its
// test for no time away too.
[[gnu::always_inline]] inline OutOfOrder PredictKeptItems(const VQLinkedList<SweepAxisItem>& list, float deltaTime,
                                                          float integrationTime,
                                                          const PhysicsConstants& constants) {
  bool restChecked = false;
  auto checkRest = [&](const AxisNode* from) {
    if (restChecked) return;
    restChecked = true;
    for (const AxisNode* n = from; n != nullptr; n = n->Next) {
      const PhysicsBody* body = n->Value.body.body;
      if (body == nullptr || body->shape == nullptr) RefuseBodyWithoutShape(body, IndexOf(list, n));
    }
  };
  // Predicts and boxes the item of `node`; returns its key.
  auto predict = [&](AxisNode* node) __attribute__((always_inline)) {
    SweepAxisItem& item = node->Value;
    PhysicsBody* body = item.body.body;
    const Shape* shape = body->shape.get();
    if (shape == nullptr) RefuseBodyWithoutShape(body, IndexOf(list, node));
    const ShapeKind kind = KindOf(*shape);
    // Each prediction is made in place (PredictTransformInto), not into a temporary that is then
    // copied.
    const bool plain = IsPlainBody(*body);
    if (plain && kind == ShapeKind::Sphere) {
      body->PredictTransformInto(deltaTime, integrationTime, constants, item.body.nextTransform);
      const PhysicsBody* predicted = item.body.body;
      return BoxSweptSphere(predicted->currentTransform, item.body.nextTransform,
                            static_cast<const SphereShape*>(predicted->shape.get())->radius, item.bounds);
    }
    if (plain && kind == ShapeKind::Line) {
      body->PredictTransformInto(deltaTime, integrationTime, constants, item.body.nextTransform);
      const PhysicsBody* predicted = item.body.body;
      const AABBBounds box =
          static_cast<const LineShape*>(predicted->shape.get())->Bounds(predicted->currentTransform);
      item.bounds = box;
      return box.bottomLeftBound.x;
    }
    checkRest(node->Next);
    body->PredictTransformInto(deltaTime, integrationTime, constants, item.body.nextTransform);
    return BoxItem(item);
  };
  AxisNode* node = list.First();
  if (node == nullptr) return {};
  if (kLeastKey <= predict(node)) {
    for (node = node->Next; node != nullptr; node = node->Next) {
      const float key = predict(node);
      if (!(node->Previous->Value.bounds.bottomLeftBound.x <= key)) break;
    }
    if (node == nullptr) return {};
  }
  AxisNode* const outOfOrder = node;
  std::int32_t fromIt = 1;
  for (node = node->Next; node != nullptr; node = node->Next, ++fromIt) predict(node);
  return {outOfOrder, list.Count() - fromIt};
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
  // 1. Predict and sort.
  if (axisSortedList.Count() == physicsBodies.size) {
    // Reuse: the kept items are predicted in their order, a body without a shape refused on the way.
    // The usual step without sub-steps (an integration time of +0, whose bits are all zero) over a
    // time that is not 0 gets its own copy with the integration time as the constant it is and the
    // step's time known not to be 0, so that its inlined predictions test neither; every other case
    // (-0 included, which an override is handed as it is) runs the general copy.
    OutOfOrder outOfOrder;
    if (std::bit_cast<std::uint32_t>(integrationTime) == 0u && !IsZeroBits(deltaTime)) {
      outOfOrder = PredictKeptItems(axisSortedList, deltaTime, 0.0f, constants);
    } else {
      outOfOrder = PredictKeptItems(axisSortedList, deltaTime, integrationTime, constants);
    }
    // How far the kept order still holds for the new boxes was seen while they were written: the
    // insertion sort exchanges nothing among neighbours in order, so a list in order is left as it
    // is and only the sort's counter is set, and otherwise the sort starts at the first key out of
    // order. The keys before it are numbers, each one no less than the one before, which XAfter
    // does not put after it. A NaN key is out of order, which leaves the ordering from there to the
    // sort, which is right for any list.
    if (outOfOrder.node == nullptr) {
      axisSortedList.CountInsertionSortOfOrderedList();
    } else {
      // The comparer is this class's own member, so its type is exactly XAxisComparer.
      axisSortedList.InsertionSortBy(outOfOrder.node, outOfOrder.index,
                                     [](const AxisItem& a, const AxisItem& b) {
                                       return XAfter(a.bounds.bottomLeftBound.x, b.bounds.bottomLeftBound.x);
                                     });
    }
  } else {
    // Rebuild: refuse a body without a shape before the kept list is cleared.
    for (std::int32_t i = 0; i < physicsBodies.size; ++i) {
      const PhysicsBody* body = physicsBodies.buffer[i];
      if (body == nullptr || body->shape == nullptr) RefuseBodyWithoutShape(body, i);
    }
    axisSortedList.Clear();
    for (std::int32_t i = 0; i < physicsBodies.size; ++i) {
      PhysicsBody* body = physicsBodies.buffer[i];
      AxisItem item{ColliderBody(body, body->PredictTransform(deltaTime, integrationTime, constants)), {}};
      BoxItem(item);
      axisSortedList.AddLast(item);
    }
    axisSortedList.QuickSort(xAxisCompare);
  }

  // 2.-3. Sweep along x with the list of boxes that may still overlap the next item. The sorted
  // list is not changed during the sweep, so the active list can point into it. Each item is
  // tested against the actives in the order they entered; those that end left of it leave, as
  // they end left of every later item too, and the others close up behind them in their order.
  // An active's type is read when it enters: nothing but this loop runs until the sweep ends.
  potentialCollisions.Clear();
  const auto itemCount = static_cast<std::size_t>(axisSortedList.Count());
  if (activeList.size() < itemCount) activeList.resize(itemCount);
  ActiveBox* const actives = activeList.data();
  constexpr float kLeftOfAll = -std::numeric_limits<float>::infinity();
  // One past the last active. The checks are summed as the bytes of the actives each item is
  // tested against, the address of their end less that of their start, and divided into a count at
  // the end. Each item of the sweep adds only the address of the end; the start, the same for all,
  // is taken away once per item at the end, as many times as there were items tested (those of the
  // list less the ones skipped for an inactive shape). Modulo 2^64 the sum is the same however it
  // wraps and in whatever order its terms come, and every term of the sum of differences is a
  // multiple of the record's size, a power of two that divides 2^64, so the count comes out exact
  // modulo 2^32, the counter's own wrap.
  static_assert(std::has_single_bit(sizeof(ActiveBox)), "the checks are summed modulo 2^64 in bytes");
  ActiveBox* activeEnd = actives;
  std::uint64_t checkedBytes = 0;
  std::uint64_t skippedItems = 0;
  // The pairs are written through a cursor into the list's storage, from its first slot (the list
  // was just cleared) to the end of its capacity; the list's count is set from the cursor at the
  // end. Only a cursor at the end of the storage (or of an absent one) goes through the list's own
  // append, which grows the storage exactly where appending pair by pair would have grown it.
  CollisionPair* pairCursor = potentialCollisions.buffer.data();
  CollisionPair* pairsEnd =
      pairCursor == nullptr ? nullptr : pairCursor + potentialCollisions.buffer.Length();
  // One item of the sweep. Both sorts and the kept order that passed the "previous <= key" test
  // hold the lefts of NaN first, then those of -inf, then the greater numbers in ascending order, so
  // the items of the first two kinds come before all others; `leftAboveAll` says that this item is
  // of the last kind, whose left every right end of -inf is less than.
  auto sweepItem = [&](const AxisNode& node, auto leftAboveAll) __attribute__((always_inline)) {
    const AxisItem& item = node.Value;
    const PhysicsBody* itemBody = item.body.body;
    if (!itemBody->shape->isActive) {
      ++skippedItems;
      return;
    }
    const PhysicsBodyType itemType = itemBody->type;
    const bool itemDynamic = itemType == PhysicsBodyType::DynamicBody;
    const float left = item.bounds.bottomLeftBound.x;
    const float bottom = item.bounds.bottomLeftBound.y;
    const float top = item.bounds.topRightBound.y;
    checkedBytes += static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(activeEnd));
    // Two static bodies never collide; the z test is CanCollideY(item.bounds, active.bounds) with its
    // two comparisons the other way round, which answers the same (neither has an effect): the one
    // that reads the active's least z straight from memory comes first, and on a table of balls it
    // turns away about as many actives as the other.
    auto addPair = [&](const ActiveBox& active) {
      if (pairCursor == pairsEnd) {
        const PairSlots slots = AppendPairSlot(potentialCollisions, pairCursor);
        pairCursor = slots.next;
        pairsEnd = slots.end;
      }
      CollisionPair& pair = *pairCursor++;
      pair.body1 = active.node->Value.body;
      pair.body2 = item.body;
    };
    auto overlapsOnZ = [&](const ActiveBox& active) {
      return active.box.bottomLeftBound.y <= top && bottom <= active.box.topRightBound.y;
    };
    ActiveBox* const end = activeEnd;
    if constexpr (decltype(leftAboveAll)::value) {
      // Up to the first active that leaves, nothing moves. The free slot after the actives (every
      // item's slot is there, and this item's is free) stops the walk with a right end of -inf. A
      // dynamic item pairs with every active that overlaps it on z, a static one with the dynamic
      // ones among them; the two walks are written out for each. The dynamic item's walk, the one
      // a table of balls mostly takes, tests two actives per step of its pointer: the second one is
      // read only after the first has stayed, so it is at most the free slot.
      end->box.topRightBound.x = kLeftOfAll;
      ActiveBox* active = actives;
      if (itemDynamic) {
        for (;; active += 2) {
          if (active[0].box.topRightBound.x < left) break;
          if (overlapsOnZ(active[0])) addPair(active[0]);
          if (active[1].box.topRightBound.x < left) {
            ++active;
            break;
          }
          if (overlapsOnZ(active[1])) addPair(active[1]);
        }
      } else {
        for (;; ++active) {
          if (active->box.topRightBound.x < left) break;
          if (active->IsDynamic() && overlapsOnZ(*active)) addPair(*active);
        }
      }
      if (active != end) {
        ActiveBox* kept = active;
        for (++active; active != end; ++active) {
          if (active->box.topRightBound.x < left) continue;
          *kept = *active;
          if ((itemDynamic || kept->IsDynamic()) && overlapsOnZ(*kept)) addPair(*kept);
          ++kept;
        }
        activeEnd = kept;
      }
    } else {
      // A left of NaN or -inf: no right end is less, so no active leaves.
      for (ActiveBox* active = actives; active != end; ++active) {
        if ((itemDynamic || active->IsDynamic()) && overlapsOnZ(*active)) addPair(*active);
      }
    }
    // The item's box as it is (the sweep reads its right end and its z extent), written in one.
    ActiveBox& entered = *activeEnd++;
    entered.box = item.bounds;
    entered.node = &node;
    entered.type = itemType;
  };
  auto* itemNode = axisSortedList.First();
  for (; itemNode != nullptr && !(itemNode->Value.bounds.bottomLeftBound.x > kLeftOfAll);
       itemNode = itemNode->Next)
    sweepItem(*itemNode, std::false_type{});
  for (; itemNode != nullptr; itemNode = itemNode->Next) sweepItem(*itemNode, std::true_type{});
  checkedBytes -= (static_cast<std::uint64_t>(itemCount) - skippedItems) *
                  static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(actives));

  potentialCollisions.size = static_cast<std::int32_t>(pairCursor - potentialCollisions.buffer.data());

  // 5. Statistics.
  CollisionStats& stats = CollisionDetection::stats;
  stats.sweepItems = axisSortedList.Count();
  stats.sweepPotentialCollisions = potentialCollisions.size;
  // The count wraps like the 32-bit counter it is reported as.
  stats.sweepChecks = static_cast<std::int32_t>(static_cast<std::uint32_t>(checkedBytes / sizeof(ActiveBox)));
  stats.sortIterations = axisSortedList.sortIterations;
}

}  // namespace VQPhysics
