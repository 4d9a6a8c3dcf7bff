// Continuous collision detection on the table plane: whether a ball meets another ball, a cushion
// segment or a chain of segments while both move from their current to their predicted transform,
// at which fraction of the move, where and in which state. Every test overwrites the whole record;
// no contact leaves it all zero. Owns the shared work counters; keeps no state between tests.
#pragma once

#include <map>
#include <typeindex>

#include "engine/base/vector3.h"
#include "physics/body_records.h"
#include "physics/collision.h"
#include "physics/collision_stats.h"
#include "physics/line_shape.h"
#include "physics/physics_body.h"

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
  // The two ball-ball tests in the same form.
  static bool SphereSphereIfAny(const ColliderBody& cb1, const ColliderBody& cb2, Collision& collision);
  static bool SweptSpheresIfAny(PhysicsBody* body1, PhysicsBody* body2, engine::Vector3 s1Start,
                                engine::Vector3 s1End, float r1, engine::Vector3 s2Start,
                                engine::Vector3 s2End, float r2, Collision& collision);
};

}  // namespace VQPhysics
