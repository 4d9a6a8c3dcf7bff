// The cloth friction model of PhysicsBody: a ball whose contact point moves over the cloth slides
// (sliding friction slows it and turns its spin towards rolling), a ball whose contact point is at
// rest rolls (rolling friction slows it, the spin follows the velocity), and the spin about the
// vertical decays linearly on its own. Only the motion record changes; integration moves the body.
#include <cmath>
#include <typeinfo>

#include "physics/physics_body.h"
#include "physics/sphere_shape.h"

namespace VQPhysics {

void PhysicsBody::AdvanceMotion(float deltaTime, const PhysicsConstants& worldConstants,
                                MotionParams& motion) {
  if (deltaTime == 0.0f) return;
  engine::Vector3& v = motion.velocity;
  engine::Vector3& omega = motion.angularVelocity;
  if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f && omega.x == 0.0f && omega.y == 0.0f && omega.z == 0.0f)
    return;

  // RequireShape throws for a missing shape; called only then, it costs the usual step nothing.
  const Shape& body = shape != nullptr ? *shape : RequireShape("AdvanceMotion");
  if (physicsDefinitions == nullptr)
    throw InvalidPhysicsBodyError("AdvanceMotion: physics body has no material");
  if (worldConstants.floorPhysicsDefinitions == nullptr) {
    throw InvalidPhysicsBodyError("AdvanceMotion: the world constants have no floor material");
  }
  const float dt = deltaTime;
  const float g = std::fabs(worldConstants.gravity.y);
  const float mu = worldConstants.floorPhysicsDefinitions->dynamicFrictionCoefficient;
  const float muRolling = worldConstants.floorPhysicsDefinitions->rollingFrictionCoefficient;
  const float spinDrag = physicsDefinitions->rotationAroundYAxisDragDeceleration;
  const engine::Vector3 down{0.0f, -1.0f, 0.0f};
  const engine::Vector3 up{0.0f, 1.0f, 0.0f};
  float radius;
  float inertiaPerMass;
  if (&typeid(body) == &typeid(SphereShape)) {
    // Exactly a sphere (the usual ball): its own queries, without the virtual calls.
    const auto& ball = static_cast<const SphereShape&>(body);
    radius = ball.SphereShape::GetDistanceToSurface(down);
    inertiaPerMass = ball.SphereShape::MomentOfInertiaWithoutMass();
  } else {
    radius = body.GetDistanceToSurface(down);
    inertiaPerMass = body.MomentOfInertiaWithoutMass();
  }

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

  // Spin about the vertical: linear decay towards 0, never through it, keeping the sign of the spin
  // (sign * kept with sign +1 for omegaY0 >= 0, else -1). kept is never NaN, so 1 * kept is kept and
  // -1 * kept is -kept, both exactly: the sign is put on directly.
  const float left = std::fabs(omegaY0) - spinDrag * dt;
  const float kept = left > 0.0f ? left : 0.0f;
  omega.y = omegaY0 >= 0.0f ? kept : -kept;
}

void PhysicsBody::AdvanceMotion(float deltaTime, const PhysicsConstants& worldConstants) {
  AdvanceMotion(deltaTime, worldConstants, myMotion);
}

}  // namespace VQPhysics
