// The cloth friction model of PhysicsBody: a ball whose contact point moves over the cloth slides
// (sliding friction slows it and turns its spin towards rolling), a ball whose contact point is at
// rest rolls (rolling friction slows it, the spin follows the velocity), and the spin about the
// vertical decays linearly on its own. Only the motion record changes; integration moves the body.
#include <cmath>
#include <cstdint>
#include <limits>

#include "physics/math/float_bits.h"
#include "physics/math/root_of_squares.h"
#include "physics/physics_body.h"
#include "physics/sphere_shape.h"

namespace VQPhysics {

namespace {

constexpr float kLargestFloat = std::numeric_limits<float>::max();
// The floats next to zero. In the IEEE mode the engine runs in (a subnormal is a number, not 0) no
// float lies between them and the zeros, so x > 0.0f is x >= kSmallest and x >= 0.0f (-0 included)
// is x > kNegativeSmallest, NaN false in each: the same tests against a constant that the comparison
// reads from memory, where a test against 0 sets up a zero register of its own.
constexpr float kSmallest = std::numeric_limits<float>::denorm_min();
constexpr float kNegativeSmallest = -kSmallest;

#if defined(__SSE2__)
// The constants of the instructions below, read by the instructions themselves from memory: no
// register holds them through the step, and none has to be set up for them.
constexpr float kZero = 0.0f;
constexpr float kMinusOne = -1.0f;
alignas(16) constexpr std::uint32_t kMagnitudeMask[4] = {0x7fffffffu, 0x7fffffffu, 0x7fffffffu, 0x7fffffffu};
#endif

// x > 0.0f ? x : 0.0f. The SSE instruction is that very selection (it keeps its first operand when
// that is greater than the second, else takes the second, so a NaN or -0 gives +0), in one
// instruction where g++ would branch.
[[gnu::always_inline]] inline float PositiveOrZero(float x) {
#if defined(__SSE2__)
  __asm__("maxss %1, %0" : "+x"(x) : "m"(kZero));
  return x;
#else
  return x > 0.0f ? x : 0.0f;
#endif
}

// std::fabs(x): the sign bit cleared, NaN included, as std::fabs clears it, with the mask taken
// from memory by the instruction (which needs it 16-byte aligned, hence four copies).
[[gnu::always_inline]] inline float Magnitude(float x) {
#if defined(__SSE2__)
  __asm__("andps %1, %0" : "+x"(x) : "m"(kMagnitudeMask));
  return x;
#else
  return std::fabs(x);
#endif
}

// x * -1.0f, the product itself, with the factor in memory: g++ would flip the sign with a mask it
// keeps in a register through the step (the same value for any x but a NaN, whose sign the product
// keeps).
[[gnu::always_inline]] inline float TimesMinusOne(float x) {
#if defined(__SSE2__)
  __asm__("mulss %1, %0" : "+x"(x) : "m"(kMinusOne));
  return x;
#else
  return x * -1.0f;
#endif
}

// Spin about the vertical: linear decay towards 0, never through it, keeping the sign of the spin
// (sign * kept with sign +1 for omegaY0 >= 0, else -1). kept is never NaN, so 1 * kept is kept and
// -1 * kept is -kept, both exactly: the sign is put on directly (omegaY0 >= 0.0f tested as
// omegaY0 > kNegativeSmallest).
float VerticalSpinAfterStep(float omegaY0, float spinDrag, float dt) {
  const float left = Magnitude(omegaY0) - spinDrag * dt;
  const float kept = PositiveOrZero(left);
  return omegaY0 > kNegativeSmallest ? kept : -kept;
}

// The friction step of a ball whose shape is exactly a SphereShape of radius R > 0: the contact
// point is then r = (R * 0, R * -1, R * 0) = (+0, -R, +0) for a finite R, and the cloth normal is
// (0, 1, 0), so many products of the general step below are products with an exact +0 whose value
// is known without computing them. This step leaves those out and keeps every other operation as
// the general step has it, in the same order, so the result is the same to the last bit; each
// left-out term is argued where it would stand. Where the general step gets a NaN from such a
// term, it rolls, and so does this step (shown at uLen and at k). For a rolling speed that is not
// finite this step returns false before it has changed anything, and the general step runs.
[[gnu::always_inline]] inline bool AdvanceFiniteBall(float dt, const PhysicsConstants& worldConstants,
                                                     const PhysicsBodyDefinition& material,
                                                     const SphereShape& ball, MotionParams& motion) {
  const float radius = ball.radius;
  if (!(radius > 0.0f)) return false;
  // The material values are read where they are used (nothing is stored before the last read), so
  // that they need no registers through the rest of the step.
  const PhysicsBodyDefinition& floor = *worldConstants.floorPhysicsDefinitions;
  const float g = Magnitude(worldConstants.gravity.y);
  const engine::Vector3 v = motion.velocity;
  // The spin about the vertical is read only where it is stepped, late in each branch (nothing is
  // stored before), so that it needs no register through the rest of the step.
  struct HorizontalSpin {
    float x, z;
  };
  const HorizontalSpin omega{motion.angularVelocity.x, motion.angularVelocity.z};
  // r.y = R * -1.
  const float ry = TimesMinusOne(radius);

  // u.x = v.x + (0 * r.z - omega.z * r.y), where 0 * r.z = 0 * +0 = +0.
  const float ux = v.x + (0.0f - omega.z * ry);
  // u.z = v.z + (omega.x * r.y - 0 * r.x): taking +0 away changes no value (x - +0 = x, -0 too).
  const float uz = v.z + omega.x * ry;
  // u.y = (omega.z * r.x - omega.x * r.z) + 0 is +0 while R, omega.x and omega.z are finite, and
  // then the general contact speed sqrt((u.y * u.y + u.x * u.x) + u.z * u.z) is this one (+0
  // added to u.x * u.x >= +0 leaves it). Otherwise u.y is NaN there (an infinite R makes r.x NaN),
  // so the general step rolls; here ux or uz is then infinite or NaN (0 * inf is NaN), so uLen is
  // NaN, and this step rolls too (rolling does not read the contact velocity), or +inf, and then
  // uDir.x or uDir.z is NaN, which makes omega2.z or omega2.x NaN and d NaN: it rolls as well.
  const float uLen = RootOfSquares(ux * ux + uz * uz);
  if (uLen > 0.001f) {
    // uDir.y = +0 / uLen = +0.
    const float uDirX = ux / uLen;
    const float uDirZ = uz / uLen;
    const float cap = uLen / (g * dt);
    const float mu = floor.dynamicFrictionCoefficient;
    const float muEff = cap < mu ? cap : mu;
    // A k that is infinite or NaN makes k * n.x and k * n.z, so omega2.x and omega2.z, infinite or
    // NaN: y2 and d are NaN and this step rolls, as does the general one, whose u2.y is NaN then.
    // A product with an infinity or a NaN is never finite, and neither is a quotient of one, so a
    // finite k means finite g, muEff and dt; then v2.y = 0 - ((+0 * muEff) * g) * dt = 0 - (+-0) = +0.
    const float k = (((g * muEff) * dt) * radius) / ball.SphereShape::MomentOfInertiaWithoutMass();
    const float v2x = v.x - ((uDirX * muEff) * g) * dt;
    const float v2z = v.z - ((uDirZ * muEff) * g) * dt;

    // n = uDir x up: n.x = +0 * 0 - uDir.z * 1 = +0 - uDir.z, n.z = uDir.x * 1 - +0 * 0 = uDir.x, and
    // n.y = uDir.z * 0 - uDir.x * 0 = +-0, so omega2.y = 0 - k * (+-0) = +0 for a finite k. (Where
    // n.y or omega2.y is NaN, so is d, in both steps: omega2.y, which the spin decay replaces, is
    // then not used.)
    const float nx = 0.0f - uDirZ;
    const float omega2x = omega.x - k * nx;
    const float omega2z = omega.z - k * uDirX;

    // u2 = v2 + omega2 x r, with omega2.y * r.z = omega2.y * r.x = +0 * +0 = +0, is read only by
    // d > 0, where the sign of a zero term does not count: a zero of either sign in a sum changes
    // at most the sign of a zero result, and no zero is > 0. So u2.x = v2.x + (+0 - t) is taken as
    // v2.x - t, which differs only in the sign of a zero. u2.y = +0 + (omega2.z * +0 - omega2.x * +0)
    // is +-0, or NaN when omega2.x or omega2.z is not finite; the general d starts with
    // uDir.y * u2.y = +0 * u2.y, which is +0 or NaN with it, and y2 takes its place (a NaN makes d
    // NaN in both). Only whether it is NaN counts, so y2 is taken as (omega2.x * 0) * omega2.z, NaN
    // in the same cases and +-0 in the others: +-0 times a finite omega2.z is +-0, times an
    // infinite or NaN one it is NaN, and a NaN or infinite omega2.x makes the first product NaN.
    const float u2x = v2x - omega2z * ry;
    const float u2z = v2z + omega2x * ry;
    const float y2 = (omega2x * 0.0f) * omega2z;
    const float d = (y2 + uDirX * u2x) + uDirZ * u2z;
    if (d > 0.0f) {
      // The contact velocity keeps its direction: the ball still slides after this step.
      const float omega2y =
          VerticalSpinAfterStep(motion.angularVelocity.y, material.rotationAroundYAxisDragDeceleration, dt);
      motion.velocity = engine::Vector3{v2x, 0.0f, v2z};
      motion.angularVelocity = engine::Vector3{omega2x, omega2y, omega2z};
      return true;
    }
    // Otherwise this step's friction would stop or reverse the contact point: roll instead.
  }

  const float speed = RootOfSquares(v.x * v.x + v.z * v.z);
  const float slowed = speed - (g * floor.rollingFrictionCoefficient) * dt;
  const float speed2 = PositiveOrZero(slowed);
  // The rolling velocity's y is dir.y * speed2 = 0 * speed2: +0 for a finite speed2 >= +0. speed2
  // is never NaN (the clamp gives +0 for a NaN), so it is finite unless it is above the largest
  // float: one comparison with the constant in memory.
  if (speed2 > kLargestFloat) return false;
  const float omega2y =
      VerticalSpinAfterStep(motion.angularVelocity.y, material.rotationAroundYAxisDragDeceleration, dt);
  float dirX = 0.0f;
  float dirZ = 0.0f;
  if (speed > 1e-5f) {
    dirX = v.x / speed;
    dirZ = v.z / speed;
  }
  const float v2x = dirX * speed2;
  const float v2z = dirZ * speed2;
  float omega2x = 0.0f;
  float omega2z = 0.0f;
  // speed2 > 0.0f.
  if (speed2 >= kSmallest) {
    // a = v2 / R has a.y = +0 / R = +0, so in (a x down) with down = (0, -1, 0) the terms
    // a.y * down.z and a.y * down.x are +0: omega.x = +0 - a.z * down.y, omega.z = a.x * down.y - +0.
    const float ax = v2x / radius;
    const float az = v2z / radius;
    omega2x = 0.0f - az * -1.0f;
    omega2z = ax * -1.0f;
  }
  motion.velocity = engine::Vector3{v2x, 0.0f, v2z};
  motion.angularVelocity = engine::Vector3{omega2x, omega2y, omega2z};
  return true;
}

// The friction step on any shape, through its virtual queries: the general form of the model.
// Kept out of line so that the usual ball's step above keeps its values in registers.
[[gnu::noinline]] void AdvanceOnAnyShape(const Shape& body, float deltaTime,
                                         const PhysicsConstants& worldConstants, float spinDrag,
                                         MotionParams& motion) {
  engine::Vector3& v = motion.velocity;
  engine::Vector3& omega = motion.angularVelocity;
  const float dt = deltaTime;
  const float g = std::fabs(worldConstants.gravity.y);
  const float mu = worldConstants.floorPhysicsDefinitions->dynamicFrictionCoefficient;
  const float muRolling = worldConstants.floorPhysicsDefinitions->rollingFrictionCoefficient;
  const engine::Vector3 down{0.0f, -1.0f, 0.0f};
  const engine::Vector3 up{0.0f, 1.0f, 0.0f};
  const float radius = body.GetDistanceToSurface(down);
  const float inertiaPerMass = body.MomentOfInertiaWithoutMass();

  // Horizontal speed and direction at the start of the step (the rolling step uses them).
  const float speed = std::sqrt(v.x * v.x + v.z * v.z);
  engine::Vector3 dir{};
  if (speed > 1e-5f) dir = engine::Vector3{v.x / speed, 0.0f, v.z / speed};

  const float omegaY0 = omega.y;

  // Velocity of the contact point: horizontal velocity plus horizontal spin x r.
  const engine::Vector3 r{radius * 0.0f, radius * -1.0f, radius * 0.0f};
  engine::Vector3 u;
  u.x = v.x + (0.0f * r.z - omega.z * r.y);
  u.y = (omega.z * r.x - omega.x * r.z) + 0.0f;
  u.z = v.z + (omega.x * r.y - 0.0f * r.x);
  const float uLen = std::sqrt((u.y * u.y + u.x * u.x) + u.z * u.z);
  engine::Vector3 uDir{};
  if (uLen > 1e-5f) uDir = engine::Vector3{u.x / uLen, u.y / uLen, u.z / uLen};

  bool rolls = true;
  if (uLen > 0.001f) {
    // Sliding: friction never changes the velocity by more than the contact speed in one step.
    const float cap = uLen / (g * dt);
    const float muEff = cap < mu ? cap : mu;
    engine::Vector3 v2;
    v2.x = v.x - ((uDir.x * muEff) * g) * dt;
    v2.y = 0.0f - ((uDir.y * muEff) * g) * dt;
    v2.z = v.z - ((uDir.z * muEff) * g) * dt;

    // Torque of the friction at the contact point: d(omega) = (mu g dt R / I_m) (u^ x up).
    const float k = (((g * muEff) * dt) * radius) / inertiaPerMass;
    engine::Vector3 n{uDir.y * up.z - uDir.z * up.y, uDir.z * up.x - uDir.x * up.z,
                      uDir.x * up.y - uDir.y * up.x};
    engine::Vector3 omega2{omega.x - k * n.x, 0.0f - k * n.y, omega.z - k * n.z};

    engine::Vector3 u2;
    u2.x = v2.x + (omega2.y * r.z - omega2.z * r.y);
    u2.y = v2.y + (omega2.z * r.x - omega2.x * r.z);
    u2.z = v2.z + (omega2.x * r.y - omega2.y * r.x);
    const float d = (uDir.y * u2.y + uDir.x * u2.x) + uDir.z * u2.z;
    if (d > 0.0f) {
      // The contact velocity keeps its direction: the ball still slides after this step.
      v = v2;
      omega = omega2;
      rolls = false;
    }
    // Otherwise this step's friction would stop or reverse the contact point: roll instead.
  }

  if (rolls) {
    float slowed = speed - (g * muRolling) * dt;
    float speed2 = slowed > 0.0f ? slowed : 0.0f;
    v = engine::Vector3{dir.x * speed2, dir.y * speed2, dir.z * speed2};
    if (speed2 > 0.0f) {
      // Pure rolling spin (v / R) x down.
      engine::Vector3 a{v.x / radius, v.y / radius, v.z / radius};
      omega = engine::Vector3{a.y * down.z - a.z * down.y, a.z * down.x - a.x * down.z,
                              a.x * down.y - a.y * down.x};
    } else {
      omega.x = 0.0f;
      omega.z = 0.0f;
    }
  }

  omega.y = VerticalSpinAfterStep(omegaY0, spinDrag, dt);
}

// Out of line, so that building the exception costs the step no saved registers. Neither declared
// nor (for g++, which would find it out by itself) known to be noreturn: a call with nothing after
// it is then a jump, and the step needs no stack frame of its own to keep the stack aligned for a
// call.
#if defined(__clang__)
[[gnu::noinline, gnu::cold]]
#else
[[gnu::noipa, gnu::cold]]
#endif
void ThrowInvalid(const char* what) {
  throw InvalidPhysicsBodyError(what);
}

// The friction step past the tests for no time, no motion and no shape: body is the body's shape.
[[gnu::always_inline]] inline void AdvanceWithShape(const Shape& body, const PhysicsBodyDefinition* material,
                                                    float deltaTime, const PhysicsConstants& worldConstants,
                                                    MotionParams& motion) {
  if (material == nullptr) {
    ThrowInvalid("AdvanceMotion: physics body has no material");
    return;
  }
  if (worldConstants.floorPhysicsDefinitions == nullptr) {
    ThrowInvalid("AdvanceMotion: the world constants have no floor material");
    return;
  }
  // Exactly a sphere (the usual ball): its own radius and inertia, without the virtual calls. A
  // class derived from SphereShape may answer the queries otherwise and takes the general step.
  if (const SphereShape* ball = AsExactSphere(body);
      ball != nullptr && AdvanceFiniteBall(deltaTime, worldConstants, *material, *ball, motion)) {
    return;
  }
  AdvanceOnAnyShape(body, deltaTime, worldConstants, material->rotationAroundYAxisDragDeceleration, motion);
}

}  // namespace

void PhysicsBody::AdvanceMotion(float deltaTime, const PhysicsConstants& worldConstants,
                                MotionParams& motion) {
  // deltaTime == 0.0f || MotionIsAllZero(motion): a moving ball mostly fails the all-zero test at
  // its first component, which is tested first on its own.
  if (IsZeroBits(deltaTime) || (IsZeroBits(motion.velocity.x) && MotionIsAllZero(motion))) return;

  // RequireShape throws for a missing shape. Called only then, and with nothing after it, it costs
  // the usual step nothing, not even the registers it would need to keep values across the call.
  if (shape == nullptr) {
    RequireShape("AdvanceMotion");
    return;
  }
  AdvanceWithShape(*shape, physicsDefinitions.get(), deltaTime, worldConstants, motion);
}

void PhysicsBody::AdvanceMovingMotion(const Shape& body, float deltaTime,
                                      const PhysicsConstants& worldConstants, MotionParams& motion,
                                      const PhysicsBodyDefinition* material) {
  AdvanceWithShape(body, material, deltaTime, worldConstants, motion);
}

void PhysicsBody::AdvanceMotion(float deltaTime, const PhysicsConstants& worldConstants) {
  AdvanceMotion(deltaTime, worldConstants, myMotion);
}

}  // namespace VQPhysics
