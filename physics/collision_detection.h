// Continuous collision detection on the table plane: whether a ball meets another ball, a cushion
// segment or a chain of segments while both move from their current to their predicted transform,
// at which fraction of the move, where and in which state. Every test overwrites the whole record;
// no contact leaves it all zero. Owns the shared work counters; keeps no state between tests.
#pragma once

#include <cmath>
#include <map>
#include <typeindex>
#include <typeinfo>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "engine/base/vector3.h"
#include "physics/body_records.h"
#include "physics/collision.h"
#include "physics/collision_stats.h"
#include "physics/line_shape.h"
#include "physics/physics_body.h"
#include "physics/sphere_shape.h"

namespace VQPhysics {

class CollisionDetection {
 public:
  using AABBBounds = VQPhysics::AABBBounds;
  using CollisionStats = VQPhysics::CollisionStats;
  // A pair test by shape kinds: (ball side, other side, record to overwrite) -> collides.
  using CollisionDetectionAlgorithm = bool (*)(const ColliderBody& body1, const ColliderBody& body2,
                                               Collision& collision);
  using CollisionJumpTable =
      std::map<std::type_index, std::map<std::type_index, CollisionDetectionAlgorithm>>;

  // Holds static operations only; constructing one does nothing.
  CollisionDetection() = default;

  // SphereShape -> {LineShape, SphereShape, CompositeLineShape} tests, for the game code; the
  // dispatch below tests the shapes' kinds itself and never reads it.
  static CollisionJumpTable& collisionJumpTable;
  // The one counter object of the narrow and broad phases.
  static inline CollisionStats stats{};

  // The entry point: one of the two bodies must carry a sphere; the record then names the ball as
  // body1. No shape, or no ball: false and the all-zero record.
  static bool TryGetCollision(const ColliderBody& body1, const ColliderBody& body2, Collision& collision);

  // Two balls: box test, counters, the exact swept test, rotations interpolated to the impact.
  static bool TryGetSphereSphereCollision(const ColliderBody& cb1, const ColliderBody& cb2,
                                          Collision& collision);

  // The exact swept test of two balls moving from *Start to *End over the same interval (table-plane
  // points, radii in m). The bodies are only recorded (either may be null). No box test, no
  // counters, rotations left at identity. The time of impact is |t|: for balls that already overlap
  // t is negative and |t| may exceed 1; the value is kept as computed.
  static bool TryGetSphereSphereCollision(PhysicsBody* body1, PhysicsBody* body2, engine::Vector3 s1Start,
                                          engine::Vector3 s1End, float r1, engine::Vector3 s2Start,
                                          engine::Vector3 s2End, float r2, Collision& collision);

 protected:
  // Ball body1 against every segment of body2's chain; the earliest impact wins, the first listed
  // on a tie.
  static bool TryGetSphereCompositeLineCollision(const ColliderBody& body1, const ColliderBody& body2,
                                                 Collision& collision);
  // Ball body1 against body2's single segment; a body2 that holds no segment gives the empty record.
  static bool TryGetSphereLineCollision(const ColliderBody& body1, const ColliderBody& body2,
                                        Collision& collision);
  // Ball body1 against `line` placed by body2's current transform.
  static bool TryGetSphereLineCollision2(const ColliderBody& body1, const ColliderBody& body2,
                                         const LineShape& line, Collision& collision);
  // On the segment, end points included, with a tolerance of epsilon; y is ignored.
  static bool IsBetweenInclusive(engine::Vector3 start, engine::Vector3 end, engine::Vector3 point);

 private:
  static constexpr float epsilon = 1e-6f;

  // The segment test from the crossing of the path with the segment's line on: the face contact,
  // or the nearer end as a still ball when the contact falls beyond it. Writes the record only on
  // a hit.
  static bool SphereLineFaceIfAny(PhysicsBody* sphere, PhysicsBody* line,
                                  engine::Vector3 movementIntersection, float radius,
                                  engine::Vector3 sphereStart, engine::Vector3 sphereEnd,
                                  engine::Vector3 lineStart, engine::Vector3 lineEnd,
                                  engine::Vector3 closestPointOnLineToStartMove, Collision& collision);
  // IsBetweenInclusive in the form the tests inline.
  static bool BetweenInclusive(engine::Vector3 start, engine::Vector3 end, engine::Vector3 point);
  static engine::Vector3 GetIntersectionBetweenLines(engine::Vector3 p1Line1, engine::Vector3 p2Line1,
                                                     engine::Vector3 p1Line2, engine::Vector3 p2Line2);
  static engine::Vector3 GetClosestLineApproachToAPoint(engine::Vector3 p1Line1, engine::Vector3 p2Line1,
                                                        engine::Vector3 point);
  static bool IsEqual(float a, float b);
  static bool IsLessOrEqual(float a, float b);
  static bool IsGreaterOrEqual(float a, float b);

  static CollisionJumpTable& BuildJumpTable();

  // The world's detection pass reads a record only after a true answer, so it takes the tests in
  // the form below, which leave the record as it was on a false answer instead of clearing it.
  friend class PhysicsWorld;
  // TryGetCollision without the all-zero record on false; a true answer writes the same record.
  static bool TryGetCollisionIfAny(const ColliderBody& body1, const ColliderBody& body2,
                                   Collision& collision);
  // The segment test in the same form (TryGetSphereLineCollision2 without the all-zero record).
  static bool SphereLineIfAny(const ColliderBody& body1, const ColliderBody& body2, const LineShape& line,
                              Collision& collision);
  // The detection pass's test of a candidate pair: TryGetCollisionIfAny, with a pair of two shapes
  // of exactly SphereShape taken straight to the ball-ball test. For such a pair the dispatch
  // finds body1 the ball and body2 the other ball, and the ball-ball test finds the same two
  // spheres, so the test and the record are the same. Inline, with the ball-ball test up to a hit,
  // so that the usual miss of a candidate pair makes no call.
  [[gnu::always_inline]] static bool PairIfAny(const ColliderBody& body1, const ColliderBody& body2,
                                               Collision& collision) {
    const PhysicsBody* b1 = body1.body;
    const PhysicsBody* b2 = body2.body;
    if (b1 != nullptr && b2 != nullptr) {
      const Shape* s1 = b1->shape.get();
      const Shape* s2 = b2->shape.get();
      if (s1 != nullptr && s2 != nullptr) {
        const SphereShape* sphere1 = AsExactSphere(*s1);
        const SphereShape* sphere2 = AsExactSphere(*s2);
        if (sphere1 != nullptr && sphere2 != nullptr)
          return SpheresIfAny(body1, body2, *sphere1, *sphere2, collision);
      }
    }
    return TryGetCollisionIfAny(body1, body2, collision);
  }
  // The two ball-ball tests in the same form.
  [[gnu::always_inline]] static bool SphereSphereIfAny(const ColliderBody& cb1, const ColliderBody& cb2,
                                                       Collision& collision) {
    const SphereShape* sphere1 = HasShape(cb1) ? cb1.body->GetShape<SphereShape>() : nullptr;
    const SphereShape* sphere2 = HasShape(cb2) ? cb2.body->GetShape<SphereShape>() : nullptr;
    if (sphere1 == nullptr || sphere2 == nullptr) return false;
    return SpheresIfAny(cb1, cb2, *sphere1, *sphere2, collision);
  }
  // The ball-ball test past the lookup of the two spheres.
  [[gnu::always_inline]] static bool SpheresIfAny(const ColliderBody& cb1, const ColliderBody& cb2,
                                                  const SphereShape& sphere1, const SphereShape& sphere2,
                                                  Collision& collision) {
    float r1 = sphere1.radius;
    float r2 = sphere2.radius;
    engine::Vector3 s1Start = OnTablePoint(cb1.body->currentTransform.position);
    engine::Vector3 s1End = OnTablePoint(cb1.nextTransform.position);
    engine::Vector3 s2Start = OnTablePoint(cb2.body->currentTransform.position);
    engine::Vector3 s2End = OnTablePoint(cb2.nextTransform.position);
    if (!SweptBallBoxesOverlap(cb1.body->currentTransform, cb1.nextTransform, r1, cb2.body->currentTransform,
                               cb2.nextTransform, r2)) {
      CountOne(stats.ballBallAABBFail);
      return false;
    }
    CountOne(stats.ballBallCheck);
    if (!SweptSpheresIfAny(cb1.body, cb2.body, s1Start, s1End, r1, s2Start, s2End, r2, collision))
      return false;
    SetRotationsAtImpactOf(collision, cb1, cb2);
    return true;
  }
  // The record is written only on a hit, as a whole (from the identity record); nothing before that
  // reads it. Inlined into its callers up to the hit, which is written in a call: most ball pairs
  // end at its first test, and the call with its nine arguments cost about as much as that test.
  [[gnu::always_inline]] static bool SweptSpheresIfAny(PhysicsBody* body1, PhysicsBody* body2,
                                                       engine::Vector3 s1Start, engine::Vector3 s1End,
                                                       float r1, engine::Vector3 s2Start,
                                                       engine::Vector3 s2End, float r2,
                                                       Collision& collision) {
    engine::Vector3 gap = s2Start - s1Start;
    float dist = gap.magnitude();
    // Ball 1's move as seen from ball 2.
    engine::Vector3 move1 = s1End - s1Start;
    engine::Vector3 move2 = s2End - s2Start;
    engine::Vector3 move = move1 - move2;
    float moveLength = move.magnitude();
    float radii = r1 + r2;
    // The move is too short to close the gap.
    if (dist - radii > moveLength) return false;
    engine::Vector3 direction = move.normalized();
    // Distance along the move to the point of closest approach; not approaching when <= 0.
    float along = engine::Vector3::Dot(gap, direction);
    if (along <= 0.0f) return false;
    // Squared distance of closest approach against the squared contact distance.
    float missSqr = dist * dist - along * along;
    float contactSqr = radii * radii;
    if (missSqr >= contactSqr) return false;
    float back = contactSqr - missSqr;
    if (back < 0.0f) return false;
    float travel = along - std::sqrt(back);
    if (moveLength < travel) return false;
    WriteSweptSpheresHit(body1, body2, s1Start, move1, r1, s2Start, move2, travel, moveLength, collision);
    return true;
  }
  // The hit of SweptSpheresIfAny: the record from the identity record, the positions at the fraction
  // travel / moveLength of the moves, the contact point and the motions before the collision.
  static void WriteSweptSpheresHit(PhysicsBody* body1, PhysicsBody* body2, engine::Vector3 s1Start,
                                   engine::Vector3 move1, float r1, engine::Vector3 s2Start,
                                   engine::Vector3 move2, float travel, float moveLength,
                                   Collision& collision);
  // Rotations at the impact: each body's current rotation lerped towards its predicted one.
  static void SetRotationsAtImpactOf(Collision& collision, const ColliderBody& side1,
                                     const ColliderBody& side2);
  // AABBBounds::CanCollide of the boxes AABBBounds(OnTablePoint(from.position),
  // OnTablePoint(to.position), radius) of the two balls. With SSE each box is
  // AABBBounds::SweptSphereCorners, the same box read straight from the placements and kept in a
  // register as (least x, least z, greatest x, greatest z); the four "<=" tests of CanCollide are
  // then taken at once, each with its own
  // operands in its own places, and the boxes overlap when all four hold (a NaN fails its test, as
  // it does there).
  [[gnu::always_inline]] static bool SweptBallBoxesOverlap(const Transform& from1, const Transform& to1,
                                                           float r1, const Transform& from2,
                                                           const Transform& to2, float r2) {
#if defined(__SSE2__)
    const __m128 box1 = AABBBounds::SweptSphereCorners(from1, to1, r1);
    const __m128 box2 = AABBBounds::SweptSphereCorners(from2, to2, r2);
    // (least x 1, least z 1, least x 2, least z 2) <= (greatest x 2, greatest z 2, greatest x 1,
    // greatest z 1).
    const __m128 lows = _mm_movelh_ps(box1, box2);
    const __m128 highs = _mm_movehl_ps(box1, box2);
    return _mm_movemask_ps(_mm_cmple_ps(lows, highs)) == 0xf;
#else
    return AABBBounds::CanCollide(AABBBounds(OnTablePoint(from1.position), OnTablePoint(to1.position), r1),
                                  AABBBounds(OnTablePoint(from2.position), OnTablePoint(to2.position), r2));
#endif
  }
  static bool HasShape(const ColliderBody& side) {
    return side.body != nullptr && side.body->shape != nullptr;
  }
  // A point on the table plane: heights never take part in a test.
  static engine::Vector3 OnTablePoint(engine::Vector3 v) {
    return {v.x, 0.0f, v.z};
  }
};

}  // namespace VQPhysics
