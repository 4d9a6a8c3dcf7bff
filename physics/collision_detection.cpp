#include "physics/collision_detection.h"

#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/base/quaternion.h"
#include "physics/composite_line_shape.h"
#include "physics/math/math_ex.h"
#include "physics/sphere_shape.h"

// The ball-on-the-line case of the segment test divides 0 by 0 and relies on the NaN failing every
// comparison (it then falls through to the end-point test). Finite-math builds may fold those
// comparisons away, so they are refused outright.
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error \
    "the collision tests need IEEE NaN and infinity semantics: build without -ffast-math / -ffinite-math-only"
#endif

namespace VQPhysics {

using engine::Quaternion;
using engine::Vector3;

namespace {

// Squared length below which a move counts as no move: the float just below 1e-10f.
constexpr float kMinSqrMove = 9.99999944e-11f;

float Lesser(float a, float b) {
  return MathEx::Min(a, b);
}
float Greater(float a, float b) {
  return MathEx::Max(a, b);
}

// The local point `offset` of a body placed by `transform`, taken on the table plane as a whole,
// so that neither the body's height nor a height in the offset takes part: the x and z of
// OnTable(position + rotation * offset). The rotation inlines (four placements per segment test),
// and its y result, which the table plane drops, is never computed.
[[gnu::always_inline]] inline Vector3 PlacedOnTable(const Transform& transform, Vector3 offset) {
  const Vector3 rotated = transform.rotation * offset;
  return {transform.position.x + rotated.x, 0.0f, transform.position.z + rotated.z};
}

void SetMotionsBeforeCollision(Collision& collision) {
  if (collision.body1.body != nullptr) collision.body1.motionBeforeCollision = collision.body1.body->myMotion;
  if (collision.body2.body != nullptr) collision.body2.motionBeforeCollision = collision.body2.body->myMotion;
}

// Rotations at the impact: each body's current rotation lerped towards its predicted one.
void SetRotationsAtImpact(Collision& collision, const ColliderBody& side1, const ColliderBody& side2) {
  collision.body1.transformAtCollision.rotation = Quaternion::Lerp(
      side1.body->currentTransform.rotation, side1.nextTransform.rotation, collision.timeOfImpact);
  collision.body2.transformAtCollision.rotation = Quaternion::Lerp(
      side2.body->currentTransform.rotation, side2.nextTransform.rotation, collision.timeOfImpact);
}

// The shape kinds the dispatch tells apart.
enum class ShapeKind { None, Sphere, CompositeLine, Line };

// The kind of a body's shape (the body has one). A shape of exactly one of the three classes is
// known from its type alone: no cast finds a sphere in a segment or a chain, nor a chain in a
// segment. A derived class goes through the casts in the order the dispatch asks them: sphere,
// chain, segment.
inline ShapeKind KindOf(const PhysicsBody& body) {
  const Shape* shape = body.shape.get();
  const std::type_info& type = typeid(*shape);
  if (&type == &typeid(SphereShape)) return ShapeKind::Sphere;
  if (&type == &typeid(LineShape)) return ShapeKind::Line;
  if (&type == &typeid(CompositeLineShape)) return ShapeKind::CompositeLine;
  if (body.GetShape<SphereShape>() != nullptr) return ShapeKind::Sphere;
  if (body.GetShape<CompositeLineShape>() != nullptr) return ShapeKind::CompositeLine;
  if (body.GetShape<LineShape>() != nullptr) return ShapeKind::Line;
  return ShapeKind::None;
}

}  // namespace

CollisionDetection::CollisionJumpTable& CollisionDetection::BuildJumpTable() {
  // Never destroyed: the game code may read it while other statics are being torn down.
  auto* table = new CollisionJumpTable();
  auto& sphereRow = (*table)[std::type_index(typeid(SphereShape))];
  sphereRow.emplace(std::type_index(typeid(LineShape)), &CollisionDetection::TryGetSphereLineCollision);
  sphereRow.emplace(
      std::type_index(typeid(SphereShape)),
      static_cast<CollisionDetectionAlgorithm>(&CollisionDetection::TryGetSphereSphereCollision));
  sphereRow.emplace(std::type_index(typeid(CompositeLineShape)),
                    &CollisionDetection::TryGetSphereCompositeLineCollision);
  return *table;
}

CollisionDetection::CollisionJumpTable& CollisionDetection::collisionJumpTable =
    CollisionDetection::BuildJumpTable();

// ---------------------------------------------------------------------------------------------
// Tolerant comparisons and line geometry (x and z only)

bool CollisionDetection::IsEqual(float a, float b) {
  return std::fabs(a - b) < epsilon;
}

bool CollisionDetection::IsLessOrEqual(float a, float b) {
  return a < b || std::fabs(a - b) < epsilon;
}

bool CollisionDetection::IsGreaterOrEqual(float a, float b) {
  return a > b || std::fabs(a - b) < epsilon;
}

// Inlined into the segment test, which asks it up to six times.
[[gnu::always_inline]] inline bool CollisionDetection::BetweenInclusive(Vector3 start, Vector3 end,
                                                                        Vector3 point) {
  if (!IsGreaterOrEqual(point.x, Lesser(start.x, end.x))) return false;
  if (!IsLessOrEqual(point.x, Greater(start.x, end.x))) return false;
  if (!IsGreaterOrEqual(point.z, Lesser(start.z, end.z))) return false;
  return IsLessOrEqual(point.z, Greater(start.z, end.z));
}

bool CollisionDetection::IsBetweenInclusive(Vector3 start, Vector3 end, Vector3 point) {
  return BetweenInclusive(start, end, point);
}

// The two line helpers below and the ball-ball tests are forced inline: they run for every
// candidate pair of every pass, and passing their points by value cost as much as their arithmetic.
// Inlining changes no rounding (every product and sum is still rounded on its own).
[[gnu::always_inline]] inline Vector3 CollisionDetection::GetIntersectionBetweenLines(Vector3 p1Line1,
                                                                                      Vector3 p2Line1,
                                                                                      Vector3 p1Line2,
                                                                                      Vector3 p2Line2) {
  // Each line as A*x + B*z = C; Cramer's rule for the crossing.
  float a1 = p2Line1.z - p1Line1.z;
  float b1 = p1Line1.x - p2Line1.x;
  float a2 = p2Line2.z - p1Line2.z;
  float b2 = p1Line2.x - p2Line2.x;
  float det = a1 * b2 - b1 * a2;
  if (std::fabs(det) < epsilon) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    return {inf, inf, inf};
  }
  float c1 = b1 * p1Line1.z + a1 * p1Line1.x;
  float c2 = b2 * p1Line2.z + a2 * p1Line2.x;
  return {(c1 * b2 - b1 * c2) / det, 0.0f, (a1 * c2 - c1 * a2) / det};
}

[[gnu::always_inline]] inline Vector3 CollisionDetection::GetClosestLineApproachToAPoint(Vector3 p1Line1,
                                                                                         Vector3 p2Line1,
                                                                                         Vector3 point) {
  // Crossing of the line with its perpendicular through `point`, not clamped to the segment.
  float b = p1Line1.x - p2Line1.x;
  float a = p2Line1.z - p1Line1.z;
  float den = b * b + a * a;
  if (std::fabs(den) < epsilon) return point;
  float c1 = b * p1Line1.z + a * p1Line1.x;
  float c2 = (0.0f - b) * point.x + a * point.z;
  return {(a * c1 - b * c2) / den, 0.0f, (a * c2 + b * c1) / den};
}

// ---------------------------------------------------------------------------------------------
// Dispatch

bool CollisionDetection::TryGetCollision(const ColliderBody& body1, const ColliderBody& body2,
                                         Collision& collision) {
  if (TryGetCollisionIfAny(body1, body2, collision)) return true;
  collision = Collision{};
  return false;
}

bool CollisionDetection::TryGetCollisionIfAny(const ColliderBody& body1, const ColliderBody& body2,
                                              Collision& collision) {
  if (!HasShape(body1) || !HasShape(body2)) return false;
  // body1 is the ball when it is one, else body2 when it is one.
  const ShapeKind kind1 = KindOf(*body1.body);
  const ShapeKind kind2 = KindOf(*body2.body);
  const ColliderBody* ball = nullptr;
  const ColliderBody* other = nullptr;
  ShapeKind otherKind = ShapeKind::None;
  if (kind1 == ShapeKind::Sphere) {
    ball = &body1;
    other = &body2;
    otherKind = kind2;
  } else if (kind2 == ShapeKind::Sphere) {
    ball = &body2;
    other = &body1;
    otherKind = kind1;
  } else {
    return false;
  }
  switch (otherKind) {
    case ShapeKind::Sphere:
      return SphereSphereIfAny(*ball, *other, collision);
    case ShapeKind::CompositeLine:
      return TryGetSphereCompositeLineCollision(*ball, *other, collision);
    case ShapeKind::Line: {
      // A body of this kind holds a segment. The segment test in its IfAny form: a miss leaves the
      // record as it was, like the ball-ball test.
      const LineShape* line = other->body->GetShape<LineShape>();
      return line != nullptr && SphereLineIfAny(*ball, *other, *line, collision);
    }
    case ShapeKind::None:
      break;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Ball against ball

bool CollisionDetection::TryGetSphereSphereCollision(const ColliderBody& cb1, const ColliderBody& cb2,
                                                     Collision& collision) {
  if (SphereSphereIfAny(cb1, cb2, collision)) return true;
  collision = Collision{};
  return false;
}

void CollisionDetection::SetRotationsAtImpactOf(Collision& collision, const ColliderBody& side1,
                                                const ColliderBody& side2) {
  SetRotationsAtImpact(collision, side1, side2);
}

bool CollisionDetection::TryGetSphereSphereCollision(PhysicsBody* body1, PhysicsBody* body2, Vector3 s1Start,
                                                     Vector3 s1End, float r1, Vector3 s2Start, Vector3 s2End,
                                                     float r2, Collision& collision) {
  if (SweptSpheresIfAny(body1, body2, s1Start, s1End, r1, s2Start, s2End, r2, collision)) return true;
  collision = Collision{};
  return false;
}

// The record of a hit of the swept ball test, written as a whole from the identity record (see
// SweptSpheresIfAny in the header).
void CollisionDetection::WriteSweptSpheresHit(PhysicsBody* body1, PhysicsBody* body2, Vector3 s1Start,
                                              Vector3 move1, float r1, Vector3 s2Start, Vector3 move2,
                                              float travel, float moveLength, Collision& collision) {
  collision.SetToIdentity();
  collision.body1.body = body1;
  collision.body2.body = body2;
  float t = moveLength > 0.0f ? travel / moveLength : 0.0f;
  Vector3 p1 = s1Start + move1 * t;
  Vector3 p2 = s2Start + move2 * t;
  collision.body1.transformAtCollision.position = p1;
  collision.body2.transformAtCollision.position = p2;
  Vector3 normal = (p2 - p1).normalized();
  collision.collisionPoint = p1 + normal * r1;
  // Overlapping balls give t < 0; |t| can then exceed 1 and is kept as it is.
  collision.timeOfImpact = std::fabs(t);
  SetMotionsBeforeCollision(collision);
}

// ---------------------------------------------------------------------------------------------
// Ball against segment

bool CollisionDetection::TryGetSphereLineCollision(const ColliderBody& body1, const ColliderBody& body2,
                                                   Collision& collision) {
  const LineShape* line = HasShape(body2) ? body2.body->GetShape<LineShape>() : nullptr;
  if (line != nullptr && SphereLineIfAny(body1, body2, *line, collision)) return true;
  collision = Collision{};
  return false;
}

bool CollisionDetection::TryGetSphereLineCollision2(const ColliderBody& body1, const ColliderBody& body2,
                                                    const LineShape& line, Collision& collision) {
  if (SphereLineIfAny(body1, body2, line, collision)) return true;
  collision = Collision{};
  return false;
}

// Written into the record only on a hit, like the ball-ball test it falls back on. Inlined into the
// segment test, its one caller, which spent as much on passing its ten arguments as on its tests.
[[gnu::always_inline]] inline bool CollisionDetection::SphereLineFaceIfAny(
    PhysicsBody* sphere, PhysicsBody* line, Vector3 movementIntersection, float radius, Vector3 sphereStart,
    Vector3 sphereEnd, Vector3 lineStart, Vector3 lineEnd, Vector3 closestPointOnLineToStartMove,
    Collision& collision) {
  Vector3 move = sphereEnd - sphereStart;
  float moveLength = move.magnitude();
  // The unit move, also the time of impact's below (the same function of the same move).
  const Vector3 unitMove = move.normalized();
  Vector3 direction = unitMove;
  // A move below the 1e-5 length cut still has a direction.
  if (direction.z == 0.0f && direction.x == 0.0f) direction = (move * 100000.0f).normalized();

  // Similar triangles: the centre is one radius from the line `back` before the crossing, where the
  // start lies |closest - start| from the line. A start exactly on the line gives 0/0 = NaN, which
  // fails the on-segment test below and falls through to the end-point test.
  float toCrossing = (movementIntersection - sphereStart).magnitude();
  float startToLine = (closestPointOnLineToStartMove - sphereStart).magnitude();
  float back = (toCrossing * radius) / startToLine;
  Vector3 centre = movementIntersection - direction * back;
  Vector3 contact = GetClosestLineApproachToAPoint(lineStart, lineEnd, centre);

  if (BetweenInclusive(lineStart, lineEnd, contact)) {
    float timeOfImpact = 0.0f;
    if (move.sqrMagnitude() >= kMinSqrMove) {
      timeOfImpact = std::fabs(Vector3::Dot(centre - sphereStart, unitMove) / moveLength);
    }
    collision.SetToIdentity();
    collision.timeOfImpact = timeOfImpact;
    collision.body1.body = sphere;
    collision.body1.transformAtCollision.position = centre;
    collision.body2.body = line;
    collision.body2.transformAtCollision.position = line->currentTransform.position;
    collision.collisionPoint = contact;
    SetMotionsBeforeCollision(collision);
    return true;
  }

  // The contact would lie beyond an end: that end as a still ball of radius 0, hit or miss.
  Vector3 end = Vector3::Dot(lineEnd - lineStart, contact - lineStart) > 0.0f ? lineEnd : lineStart;
  return SweptSpheresIfAny(sphere, line, sphereStart, sphereEnd, radius, end, end, 0.0f, collision);
}

// The record is written only on a hit, as a whole; nothing before that reads it. The wrappers above
// give the all-zero record on a miss.
bool CollisionDetection::SphereLineIfAny(const ColliderBody& body1, const ColliderBody& body2,
                                         const LineShape& line, Collision& collision) {
  const SphereShape* sphere = HasShape(body1) ? body1.body->GetShape<SphereShape>() : nullptr;
  if (sphere == nullptr || body2.body == nullptr) return false;
  float radius = sphere->radius;

  const Transform& lineTransform = body2.body->currentTransform;
  Vector3 lineStart = PlacedOnTable(lineTransform, line.point1);
  Vector3 lineEnd = PlacedOnTable(lineTransform, line.point2);
  Vector3 sphereStart = PlacedOnTable(body1.body->currentTransform, sphere->position);
  Vector3 sphereEnd = PlacedOnTable(body1.nextTransform, sphere->position);
  Vector3 move = sphereEnd - sphereStart;

  // A one-sided segment lets a ball that moves along its normal pass.
  if (line.usesNormal) {
    float moveSqr = move.x * move.x + move.z * move.z;
    // move.y is 0 on the table plane, so move . normal reduces to its x and z terms.
    float alongNormal = move.x * line.normal.x + move.z * line.normal.z;
    if (moveSqr >= kMinSqrMove && alongNormal > 0.0f) return false;
  }

  AABBBounds ballBox(sphereStart, sphereEnd, radius);
  float lineMinX = Lesser(lineStart.x, lineEnd.x);
  float lineMaxX = Greater(lineStart.x, lineEnd.x);
  float lineMinZ = Lesser(lineStart.z, lineEnd.z);
  float lineMaxZ = Greater(lineStart.z, lineEnd.z);
  bool boxesOverlap = lineMinX <= ballBox.topRightBound.x && ballBox.bottomLeftBound.x <= lineMaxX &&
                      lineMinZ <= ballBox.topRightBound.y && ballBox.bottomLeftBound.y <= lineMaxZ;
  if (!boxesOverlap) {
    CountOne(stats.ballLineAABBFail);
    return false;
  }
  CountOne(stats.ballLineCheck);

  constexpr float inf = std::numeric_limits<float>::infinity();
  Vector3 crossing = GetIntersectionBetweenLines(lineStart, lineEnd, sphereStart, sphereEnd);
  // Parallel to the segment, or not moving: no contact, and no end-point test either.
  if (crossing.x == inf || crossing.y == inf || crossing.z == inf) return false;

  // Each foot of a perpendicular is found only when its test is reached: they depend on the four
  // points alone, so the order of finding them changes nothing.
  bool faceContact = BetweenInclusive(lineStart, lineEnd, crossing) &&
                     BetweenInclusive(sphereStart, sphereEnd, crossing);  // the path crosses the segment
  if (!faceContact) {
    // The move ends with the ball overlapping the segment.
    Vector3 endFoot = GetClosestLineApproachToAPoint(lineStart, lineEnd, sphereEnd);
    faceContact =
        BetweenInclusive(lineStart, lineEnd, endFoot) && (sphereEnd - endFoot).magnitude() <= radius;
  }
  if (!faceContact) {
    // The path passes within a radius of the first end ...
    Vector3 lineStartFoot = GetClosestLineApproachToAPoint(sphereStart, sphereEnd, lineStart);
    faceContact = BetweenInclusive(sphereStart, sphereEnd, lineStartFoot) &&
                  (lineStart - lineStartFoot).magnitude() <= radius;
  }
  if (!faceContact) {
    // ... or of the second end.
    Vector3 lineEndFoot = GetClosestLineApproachToAPoint(sphereStart, sphereEnd, lineEnd);
    faceContact = BetweenInclusive(sphereStart, sphereEnd, lineEndFoot) &&
                  (lineEnd - lineEndFoot).magnitude() <= radius;
  }
  bool hit = false;
  if (faceContact) {
    Vector3 startFoot = GetClosestLineApproachToAPoint(lineStart, lineEnd, sphereStart);
    hit = SphereLineFaceIfAny(body1.body, body2.body, crossing, radius, sphereStart, sphereEnd, lineStart,
                              lineEnd, startFoot, collision);
  } else {
    // The ends as still balls of radius 0; the first end only when the second misses.
    hit = SweptSpheresIfAny(body1.body, body2.body, sphereStart, sphereEnd, radius, lineEnd, lineEnd, 0.0f,
                            collision) ||
          SweptSpheresIfAny(body1.body, body2.body, sphereStart, sphereEnd, radius, lineStart, lineStart,
                            0.0f, collision);
  }
  if (!hit) return false;
  // Every hit above has taken the motions before the collision already, from the same bodies,
  // which nothing has changed since.
  SetRotationsAtImpact(collision, body1, body2);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Ball against chain

bool CollisionDetection::TryGetSphereCompositeLineCollision(const ColliderBody& body1,
                                                            const ColliderBody& body2, Collision& collision) {
  const CompositeLineShape* chain = HasShape(body2) ? body2.body->GetShape<CompositeLineShape>() : nullptr;
  if (chain == nullptr || !HasShape(body1)) {
    collision = Collision{};
    return false;
  }
  AABBBounds chainBox = body2.bounds();
  AABBBounds ballBox = body1.bounds();
  bool boxesOverlap = chainBox.bottomLeftBound.y <= ballBox.topRightBound.y &&
                      ballBox.bottomLeftBound.y <= chainBox.topRightBound.y &&
                      ballBox.bottomLeftBound.x <= chainBox.topRightBound.x &&
                      chainBox.bottomLeftBound.x <= ballBox.topRightBound.x;
  if (!boxesOverlap) {
    collision = Collision{};
    CountOne(stats.ballLineAABBFail);
    return false;
  }
  collision = Collision{};
  Collision best{};
  bool found = false;
  float bestTime = 0.0f;
  Collision record{};
  for (const auto& segment : chain->lineShapes) {
    if (segment == nullptr) continue;
    // Strictly earlier only: on a tie the segment listed first keeps the contact. `record` is read
    // only after a hit, which writes it as a whole.
    if (SphereLineIfAny(body1, body2, *segment, record) && (!found || record.timeOfImpact < bestTime)) {
      best = record;
      found = record.isColliding;
      bestTime = record.timeOfImpact;
    }
  }
  collision = best;
  return found;
}

}  // namespace VQPhysics
