// Resolver version 1: friction from the velocities of the two contact points.
#include <cmath>

#include "physics/collision.h"
#include "physics/collision_resolution.h"
#include "physics/math/math_ex.h"
#include "physics/physics_body.h"
#include "physics/shape.h"

namespace VQPhysics {

using engine::Vector3;

namespace {

float Lesser(float a, float b) {
  return MathEx::Min(a, b);
}

}  // namespace

// Works on the two motions passed in, which is how ResolveCollision4 and ResolveCollision5 share
// it. Both first check that each side has a body, a shape and a material, and this method relies
// on that.
void CollisionResolution::ResolveContactPointFriction(Collision& collision, const MotionParams& motion1,
                                                      const MotionParams& motion2) {
  const PhysicsBody& b1 = *collision.body1.body;
  const PhysicsBody& b2 = *collision.body2.body;
  // Has to come first: it writes the velocity and spin after the normal impulse into
  // motionResolution, and the friction below adds to them.
  const NormalExchange x = ResolveNormalExchange(collision, motion1, motion2);
  const Vector3 n = x.n;
  const Vector3 t = x.t;
  const Vector3 up = Vector3::up();
  const Vector3 spin1 = motion1.angularVelocity;
  const Vector3 spin2 = motion2.angularVelocity;

  float fn = NormalImpulse(collision, x);
  float mu = PhysicsBody::DynamicFriction(b1, b2, x.un2 - x.un1);
  float limit = fn * mu;
  float inertia1 = b1.shape->MomentOfInertia();
  float inertia2 = b2.shape->MomentOfInertia();
  float radius1 = b1.shape->GetDistanceToSurface(n);
  float radius2 = b2.shape->GetDistanceToSurface(n);

  // Velocities of the two contact points: spin about the centre plus the motion along t.
  Vector3 arm1 = n * radius1;
  // n points from body 1 to the contact, so body 2's contact point lies along -n from its centre.
  Vector3 arm2 = n * (0.0f - radius2);
  Vector3 spinVelocity1 = Vector3::Cross(spin1, arm1);
  Vector3 spinVelocity2 = Vector3::Cross(spin2, arm2);
  Vector3 point1 = spinVelocity1 + t * x.ut1;
  Vector3 point2 = spinVelocity2 + t * x.ut2;
  Vector3 dir = (point1 - point2).normalized();

  // With no dynamic side k1 and k2 would stay 0, and the divisions below would be by zero.
  if (!x.dynamic1 && !x.dynamic2) return;

  // Inverse effective masses along the surface (k1) and for the spin alone (k2); body 1's radius
  // serves both bodies' terms.
  float k1 = 0.0f;
  if (x.dynamic1) k1 = (1.0f / x.m1 + (radius1 * radius1) / inertia1) + k1;
  if (x.dynamic2) k1 = (1.0f / x.m2 + (radius1 * radius1) / inertia2) + k1;
  float k2 = 0.0f;
  if (x.dynamic1) k2 = (radius1 * radius1) / inertia1 + k2;
  if (x.dynamic2) k2 = k2 + (radius1 * radius1) / inertia2;

  float slide = (x.ut2 - radius1 * spin2.y) - (x.ut1 - radius1 * spin1.y);
  float slideY = spinVelocity1.y - spinVelocity2.y;
  // Friction takes at most the impulse that stops the sliding. With masses and radii of 1 and
  // inertias of 0.4, k1 is 7, so a slide of 0.7 needs 0.1; a limit of 0.05 would hold it to 0.05.
  float f = Lesser(limit, std::fabs(slide) / k1);
  float a = Lesser(limit, std::fabs(slideY) / k2);

  float dt = Vector3::Dot(t, dir);
  float sy = static_cast<float>(MathEx::SignWithZero(dir.y));
  Vector3 axis = Vector3::Cross(up * sy, n);
  // The y component of dir x n, which scales the turn about the vertical.
  float dy = dir.z * n.x - dir.x * n.z;

  // The spin change of both bodies points the same way; the throw pushes them apart along t.
  auto applySpin = [&](CollidingBody& side, float kF, float kA) {
    Vector3& w = side.motionResolution.angularVelocity;
    float vertical = dy * kF;
    w.x = w.x + (kA * axis.x + vertical * up.x);
    w.y = w.y + (0.0f + vertical * up.y);
    w.z = w.z + (kA * axis.z + vertical * up.z);
  };
  if (x.dynamic1) {
    float kF = (f * radius1) / inertia1;
    float kA = (a * radius1) / inertia1;
    // A positive dt means point 1 slides along +t past point 2, so friction pushes body 1 along -t
    // and body 2 along +t.
    float sign1 = dt >= 0.0f ? -1.0f : 1.0f;
    // The switch covers only the push along t; the spin change is applied either way.
    if (b1.physicsDefinitions->applyThrow) {
      collision.body1.motionResolution.velocity =
          collision.body1.motionResolution.velocity + t * ((sign1 * f) / x.m1);
    }
    applySpin(collision.body1, kF, kA);
  }
  if (x.dynamic2) {
    float kF = (f * radius2) / inertia2;
    float kA = (a * radius2) / inertia2;
    float sign2 = dt >= 0.0f ? 1.0f : -1.0f;
    if (b2.physicsDefinitions->applyThrow) {
      collision.body2.motionResolution.velocity =
          collision.body2.motionResolution.velocity + t * ((sign2 * f) / x.m2);
    }
    applySpin(collision.body2, kF, kA);
  }
}

}  // namespace VQPhysics
