// The small value records that every part of the physics passes around: a body's placement
// (Transform), its motion (MotionParams), their double-precision copies, the pair a prediction
// returns (TransformAndMotion) and the table-plane box (AABBBounds). All are trivially copyable and
// zero by default (a default rotation is (0, 0, 0, 0), not the identity); PhysicsBody and
// CollisionDetection name them through using-aliases. Nothing here allocates except the text dumps.
#pragma once

#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include "engine/base/quaternion.h"
#include "engine/base/vector2.h"
#include "engine/base/vector3.h"
#include "physics/containers/physics_errors.h"
#include "physics/math/dvector3.h"
#include "physics/math/math_ex.h"

namespace VQPhysics {

// Placement of a body's reference point (the sphere centre) and its orientation.
struct Transform {
  engine::Vector3 position{};
  engine::Quaternion rotation{};

  // Position (0, 0, 0), rotation (0, 0, 0, 1).
  void SetIdentityTransform();
  void Set(const Transform& trans);
  // position + pos rotated by rotation.
  engine::Vector3 TransformLocalToWorld(engine::Vector3 pos) const;
  // position = the world position of posTrans, rotation = the world rotation of rotTrans, with no
  // axis conversion. Any scene transform type with position() and rotation() will do; both must be
  // present (NullReferenceError otherwise).
  template <typename SceneTransform>
  void SetEngineTransform(const SceneTransform* posTrans, const SceneTransform* rotTrans) {
    if (posTrans == nullptr || rotTrans == nullptr) {
      throw NullReferenceError("Transform.SetEngineTransform: a scene transform is missing");
    }
    position = posTrans->position();
    rotation = rotTrans->rotation();
  }
  // Position a + (b - a) * t per component with t clamped to [0, 1]; rotation by the engine's
  // normalised quaternion interpolation.
  static Transform Lerp(const Transform& a, const Transform& b, float t);
  // "position=x,y,z\nrotation=x,y,z,w\n"
  std::string StatsToString() const;
};

// Linear velocity (m/s) and angular velocity (rad/s).
struct MotionParams {
  engine::Vector3 velocity{};
  engine::Vector3 angularVelocity{};

  void Set(const MotionParams& motion);
  // Any of the six components not exactly 0 (-0 counts as 0, NaN as moving).
  bool isMoving() const;
  void Stop();
  // The motion in the game engine's scene axes: (v.x, v.y, -v.z) and (-w.x, w.y, w.z).
  engine::Vector3 velocityInEngine() const;
  engine::Vector3 angularVelocityInEngine() const;
  // "velocity=x,y,z\nangularVelocity=x,y,z\n"
  std::string StatsToString() const;
};

// Double-precision placement; the orientation stays single precision.
struct PreciseTransform {
  DVector3 position{};
  engine::Quaternion rotation{};

  // Each position component widened exactly; rotation copied.
  void Set(const Transform& p);
  void Set(const PreciseTransform& trans);
};

struct PreciseMotionParams {
  DVector3 velocity{};
  DVector3 angularVelocity{};

  // Widened exactly.
  void Set(const MotionParams& p);
  bool isMoving() const;
};

// What the sub-stepped prediction returns.
struct TransformAndMotion {
  MotionParams motion{};
  Transform transform{};
};

// A box on the table plane. The second component of each corner is world z:
// bottomLeftBound = (least x, least z), topRightBound = (greatest x, greatest z).
struct AABBBounds {
  engine::Vector2 bottomLeftBound{};
  engine::Vector2 topRightBound{};

  AABBBounds() = default;
  AABBBounds(engine::Vector2 bottomLeft, engine::Vector2 topRight)
      : bottomLeftBound(bottomLeft), topRightBound(topRight) {}
  // The box of a segment; heights ignored.
  AABBBounds(engine::Vector3 lineStart, engine::Vector3 lineEnd);
  // The box swept by a ball of the given radius moving from one centre to another. Inline, like
  // the two overlap tests: the broad phase runs them for every body and pair of every pass.
  AABBBounds(engine::Vector3 sphereStart, engine::Vector3 sphereEnd, float radius) {
#if defined(__SSE2__)
    SetSweptSphere(_mm_setr_ps(sphereStart.x, sphereStart.z, sphereEnd.x, sphereEnd.z), radius);
#else
    float startXPlus = sphereStart.x + radius;
    float startXMinus = sphereStart.x - radius;
    float endXPlus = sphereEnd.x + radius;
    float endXMinus = sphereEnd.x - radius;
    float startZPlus = sphereStart.z + radius;
    float startZMinus = sphereStart.z - radius;
    float endZPlus = sphereEnd.z + radius;
    float endZMinus = sphereEnd.z - radius;
    bottomLeftBound.x = MathEx::Min(MathEx::Min(startXPlus, startXMinus), MathEx::Min(endXPlus, endXMinus));
    topRightBound.x = MathEx::Max(MathEx::Max(startXPlus, startXMinus), MathEx::Max(endXPlus, endXMinus));
    bottomLeftBound.y = MathEx::Min(MathEx::Min(startZPlus, startZMinus), MathEx::Min(endZPlus, endZMinus));
    topRightBound.y = MathEx::Max(MathEx::Max(startZPlus, startZMinus), MathEx::Max(endZPlus, endZMinus));
#endif
  }
  // The same box for a ball moving from one placement's position to another's, read straight from
  // the placements.
  static AABBBounds OfSweptSphere(const Transform& from, const Transform& to, float radius) {
#if defined(__SSE2__)
    // Each load takes x, y, z of the position and the rotation's first component that follows it
    // inside the placement; (x, z) of both are then picked out in one shuffle.
    static_assert(sizeof(Transform) == 7 * sizeof(float), "a position of three floats, then the rotation");
    const __m128 start = _mm_loadu_ps(&from.position.x);
    const __m128 end = _mm_loadu_ps(&to.position.x);
    AABBBounds box;
    box.SetSweptSphere(_mm_shuffle_ps(start, end, _MM_SHUFFLE(2, 0, 2, 0)), radius);
    return box;
#else
    return AABBBounds(from.position, to.position, radius);
#endif
  }

#if defined(__SSE2__)
  // OfSweptSphere(from, to, radius) in one register, as (least x, least z, greatest x, greatest z),
  // the order of the box's fields: for the hot paths that store the box in one write or compare it
  // in a register. The same eight sums and twelve comparisons, lane by lane the same single
  // operations on the same operands in the same places (addps and subps round like addss and
  // subss; minps / maxps give a < b ? a : b / a > b ? a : b as MathEx::Min / Max do, NaN and -0
  // included), with the start's and the end's extremes paired up.
  //
  // The least corner's two Min(start, end) are taken as -Max(-start, -end), in the lanes of the one
  // maxps that takes the greatest corner's two Max(start, end), which saves a second comparison and
  // the shuffle that joined the two: -a > -b is a < b for every pair of floats (both false with a
  // NaN, and for -0 against +0), so Max(-a, -b) is a < b ? -a : -b, whose negation is a < b ? a : b,
  // Min(a, b), bit for bit. A negation only flips the sign bit (of a NaN too), so flipping it back
  // gives the very operand the comparison chose.
  [[gnu::always_inline]] static __m128 SweptSphereCorners(const Transform& from, const Transform& to,
                                                          float radius) {
    // (start x, start z, end x, end z) from the position and the rotation component that follows it.
    static_assert(sizeof(Transform) == 7 * sizeof(float), "a position of three floats, then the rotation");
    const __m128 start = _mm_loadu_ps(&from.position.x);
    const __m128 end = _mm_loadu_ps(&to.position.x);
    const __m128 centres = _mm_shuffle_ps(start, end, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 r = _mm_set1_ps(radius);
    const __m128 plus = _mm_add_ps(centres, r);
    const __m128 minus = _mm_sub_ps(centres, r);
    // Per centre: Min(plus, minus) and Max(plus, minus) for x and z.
    const __m128 least = _mm_min_ps(plus, minus);
    const __m128 greatest = _mm_max_ps(plus, minus);
    // (least x, least z, greatest x, greatest z) of the start, and of the end, with the least
    // corner's lanes negated (their sign bits flipped by the mask).
    const __m128 lowSigns =
        _mm_castsi128_ps(_mm_set_epi32(0, 0, static_cast<int>(0x80000000u), static_cast<int>(0x80000000u)));
    const __m128 ofStart = _mm_xor_ps(_mm_movelh_ps(least, greatest), lowSigns);
    const __m128 ofEnd = _mm_xor_ps(_mm_movehl_ps(greatest, least), lowSigns);
    // -Min(start, end) in the low lanes, Max(start, end) in the high ones; then the low lanes negated.
    return _mm_xor_ps(_mm_max_ps(ofStart, ofEnd), lowSigns);
  }
#endif

  // Overlap on the table plane; boxes that only touch overlap. A box with a NaN corner overlaps
  // nothing.
  static bool CanCollide(const AABBBounds& bounds1, const AABBBounds& bounds2) {
    // The x tests are written as "not <=" like the z tests: for numbers this is the same as ">",
    // and a NaN corner then fails every test instead of passing the x half.
    if (!(bounds1.bottomLeftBound.x <= bounds2.topRightBound.x)) return false;
    if (!(bounds2.bottomLeftBound.x <= bounds1.topRightBound.x)) return false;
    if (!(bounds1.bottomLeftBound.y <= bounds2.topRightBound.y)) return false;
    if (!(bounds2.bottomLeftBound.y <= bounds1.topRightBound.y)) return false;
    return true;
  }
  // Overlap along world z alone.
  static bool CanCollideY(const AABBBounds& bounds1, const AABBBounds& bounds2) {
    if (!(bounds1.bottomLeftBound.y <= bounds2.topRightBound.y)) return false;
    return bounds2.bottomLeftBound.y <= bounds1.topRightBound.y;
  }

#if defined(__SSE2__)
 private:
  // The eight sums and twelve comparisons of the scalar form of the swept ball's box, four lanes at
  // a time on centres = (start x, start z, end x, end z). Lane by lane each is the same single
  // operation: addps and subps round like addss and subss, and minps / maxps give a < b ? a : b /
  // a > b ? a : b with a and b in the places MathEx::Min / Max have them, so NaN and -0 come out
  // the same too.
  void SetSweptSphere(__m128 centres, float radius) {
    const __m128 r = _mm_set1_ps(radius);
    const __m128 plus = _mm_add_ps(centres, r);
    const __m128 minus = _mm_sub_ps(centres, r);
    const __m128 least = _mm_min_ps(plus, minus);
    const __m128 greatest = _mm_max_ps(plus, minus);
    // Start lanes against end lanes: Min(start, end) and Max(start, end) for x and z.
    const __m128 leastXZ = _mm_min_ps(least, _mm_movehl_ps(least, least));
    const __m128 greatestXZ = _mm_max_ps(greatest, _mm_movehl_ps(greatest, greatest));
    static_assert(sizeof(engine::Vector2) == 2 * sizeof(float), "a corner is two packed floats");
    _mm_storel_pi(reinterpret_cast<__m64*>(&bottomLeftBound), leastXZ);
    _mm_storel_pi(reinterpret_cast<__m64*>(&topRightBound), greatestXZ);
  }
#endif
};

}  // namespace VQPhysics
