// The linear impulse shared by every pairwise resolver, and resolver version 0.
#include "physics/collision_resolution.h"

#include <cmath>
#include <string>

#include "engine/base/debug.h"
#include "engine/base/text.h"
#include "physics/collision.h"
#include "physics/containers/physics_errors.h"
#include "physics/math/math_ex.h"
#include "physics/physics_body.h"
#include "physics/shape.h"
#include "physics/sphere_shape.h"

namespace VQPhysics {

using engine::Vector3;

namespace {

bool IsDynamic(const PhysicsBody& body) {
  return body.type == PhysicsBodyType::DynamicBody;
}

float Lesser(float a, float b) {
  return MathEx::Min(a, b);
}

// 1 for x >= 0, -1 otherwise (NaN included).
float Sign(float x) {
  return x >= 0.0f ? 1.0f : -1.0f;
}

void Trace(const std::string& line) {
  if (CollisionResolution::canPrintDebugMessages) engine::Debug::Log(line);
}

std::string Text(float value) {
  return engine::FloatToString(value);
}

// The resolvers read both bodies, their shapes and their materials; a record without them is a
// caller's fault, reported as such rather than dereferenced.
[[gnu::always_inline]] inline void RequireResolvableSides(const Collision& collision) {
  for (const CollidingBody* side : {&collision.body1, &collision.body2}) {
    if (side->body == nullptr) {
      throw NullReferenceError("CollisionResolution: a side of the collision has no body");
    }
    if (side->body->shape == nullptr) {
      throw NullReferenceError("CollisionResolution: a colliding body has no shape");
    }
    if (side->body->physicsDefinitions == nullptr) {
      throw NullReferenceError("CollisionResolution: a colliding body has no material");
    }
  }
}

// The pairwise resolution runs for every reported contact. The helpers below are the calls it makes
// most, written so that they inline: each computes the same value with the same operations as the
// function it stands for.

// Shape queries without the virtual call for a shape of exactly SphereShape (AsExactSphere); a
// SphereShape takes Shape::MomentOfInertia, which is MomentOfInertiaWithoutMass() * mass.
[[gnu::always_inline]] inline float MomentOfInertiaWithoutMass(const Shape& shape) {
  if (const SphereShape* sphere = AsExactSphere(shape))
    return sphere->SphereShape::MomentOfInertiaWithoutMass();
  return shape.MomentOfInertiaWithoutMass();
}

[[gnu::always_inline]] inline float MomentOfInertia(const Shape& shape) {
  if (const SphereShape* sphere = AsExactSphere(shape)) {
    float withoutMass = sphere->SphereShape::MomentOfInertiaWithoutMass();
    return withoutMass * shape.mass;
  }
  return shape.MomentOfInertia();
}

// The restitution of the two bodies is also written to *restitution when it is not null and the
// impulse reaches it (a dynamic cb1 body).
[[gnu::always_inline]] inline LinearImpulseResult LinearImpulse(const CollidingBody& cb1,
                                                                const CollidingBody& cb2, float speedOfBody1,
                                                                float speedOfBody2,
                                                                float* restitution = nullptr) {
  if (cb1.body == nullptr || cb2.body == nullptr) {
    throw NullReferenceError("ResolveLinearImpulse: a side of the collision has no body");
  }
  LinearImpulseResult result;
  const PhysicsBody& b1 = *cb1.body;
  const PhysicsBody& b2 = *cb2.body;
  if (!IsDynamic(b1)) return result;
  // A dynamic body's mass and radius come from its shape; without one they would be 0 and the
  // divisions below would turn into NaN.
  if (b1.shape == nullptr || (IsDynamic(b2) && b2.shape == nullptr)) {
    throw NullReferenceError("ResolveLinearImpulse: a dynamic body has no shape");
  }
  float m1 = cb1.mass();
  float m2 = cb2.mass();
  float u1 = speedOfBody1;
  float u2 = speedOfBody2;
  float e = PhysicsBody::Restitution(b1, b2);
  if (restitution != nullptr) *restitution = e;
  if (IsDynamic(b2)) {
    // Conservation of momentum with the restitution law along the normal.
    float momentum = m2 * u2 + m1 * u1;
    float rebound = (u2 - u1) * (e * m2);
    result.vn1 = (momentum + rebound) / (m1 + m2);
    return result;
  }
  // Against a fixed body: the normal speed turns round, scaled by e.
  result.vn1 = (0.0f - e) * u1;
  const PhysicsBodyDefinition& cushion = *b2.physicsDefinitions;
  if (cushion.useHeightOffsetInCollision) {
    // The cushion pushes at R*f above the centre: the impulse m*(vn1 - u1) times that arm, over
    // the moment of inertia m*J, is the spin change (the mass cancels).
    float radius = DistanceToSurfaceOf(*b1.shape, Vector3::down());
    float arm = radius * cushion.heightOffsetRadiusFactor;
    float inertiaPerMass = MomentOfInertiaWithoutMass(*b1.shape);
    result.angularSpeedChange = ((result.vn1 - u1) * arm) / inertiaPerMass;
  }
  return result;
}

// CollisionResolution::ResolveNormalExchange; a template only so that it can be handed the resolver's
// own record type. For a dynamic body 1 the restitution of body 1 against body 2 is also written to
// *restitution12 when it is not null.
template <typename NormalExchange>
[[gnu::always_inline]] inline NormalExchange NormalExchangeOf(Collision& collision,
                                                              const MotionParams& motion1,
                                                              const MotionParams& motion2,
                                                              float* restitution12 = nullptr) {
  NormalExchange x;
  const PhysicsBody& b1 = *collision.body1.body;
  const PhysicsBody& b2 = *collision.body2.body;
  x.dynamic1 = IsDynamic(b1);
  x.dynamic2 = IsDynamic(b2);
  x.n = (collision.collisionPoint - collision.body1.transformAtCollision.position).normalized();
  x.t = Vector3::Cross(x.n, Vector3::up());
  // A static body counts with mass 0 and no speed.
  if (x.dynamic1) {
    x.m1 = collision.body1.mass();
    x.un1 = Vector3::Dot(x.n, motion1.velocity);
    x.ut1 = Vector3::Dot(x.t, motion1.velocity);
  }
  if (x.dynamic2) {
    x.m2 = collision.body2.mass();
    x.un2 = Vector3::Dot(x.n, motion2.velocity);
    x.ut2 = Vector3::Dot(x.t, motion2.velocity);
  }
  collision.body1.transformResolution =
      x.dynamic1 ? collision.body1.transformAtCollision : b1.currentTransform;
  collision.body2.transformResolution =
      x.dynamic2 ? collision.body2.transformAtCollision : b2.currentTransform;
  if (x.dynamic1) {
    LinearImpulseResult r = LinearImpulse(collision.body1, collision.body2, x.un1, x.un2, restitution12);
    collision.body1.motionResolution.velocity = x.n * r.vn1 + x.t * x.ut1;
    collision.body1.motionResolution.angularVelocity =
        motion1.angularVelocity + r.GetAngularVelocityChange(x.n);
  }
  if (x.dynamic2) {
    LinearImpulseResult r = LinearImpulse(collision.body2, collision.body1, x.un2, x.un1);
    collision.body2.motionResolution.velocity = x.n * r.vn1 + x.t * x.ut2;
    collision.body2.motionResolution.angularVelocity =
        motion2.angularVelocity + r.GetAngularVelocityChange(x.n);
  }
  return x;
}

// CollisionResolution::NormalImpulse.
template <typename NormalExchange>
// A caller that holds the restitution of body 1 against body 2 already passes it in restitution12.
[[gnu::always_inline]] inline float NormalImpulseOf(const Collision& collision, const NormalExchange& x,
                                                    const float* restitution12 = nullptr) {
  float fn = std::fabs(x.un2 * x.m2 - x.un1 * x.m1);
  float e = restitution12 != nullptr ? *restitution12
                                     : PhysicsBody::Restitution(*collision.body1.body, *collision.body2.body);
  // Against a fixed body the momentum change is (1 + e) times the moving body's momentum.
  if (!x.dynamic2) fn = std::fabs((e + 1.0f) * (x.un1 * x.m1));
  if (!x.dynamic1) fn = std::fabs((e + 1.0f) * (x.un2 * x.m2));
  return fn;
}

}  // namespace

LinearImpulseResult CollisionResolution::ResolveLinearImpulse(const CollidingBody& cb1,
                                                              const CollidingBody& cb2, float speedOfBody1,
                                                              float speedOfBody2) {
  return LinearImpulse(cb1, cb2, speedOfBody1, speedOfBody2);
}

CollisionResolution::NormalExchange CollisionResolution::ResolveNormalExchange(Collision& collision,
                                                                               const MotionParams& motion1,
                                                                               const MotionParams& motion2) {
  return NormalExchangeOf<NormalExchange>(collision, motion1, motion2);
}

float CollisionResolution::NormalImpulse(const Collision& collision, const NormalExchange& x) {
  return NormalImpulseOf(collision, x);
}

void CollisionResolution::ResolveCollision3(Collision& collision) {
  RequireResolvableSides(collision);
  const PhysicsBody& b1 = *collision.body1.body;
  const PhysicsBody& b2 = *collision.body2.body;
  const MotionParams motion1 = b1.myMotion;
  const MotionParams motion2 = b2.myMotion;
  // The restitution of body 1 against body 2, taken by the exchange for a dynamic body 1: a function
  // of the two materials alone, which nothing here changes and which RequireResolvableSides has
  // found (so it cannot throw), the value the normal impulse would take again.
  float restitution12 = 0.0f;
  const NormalExchange x = NormalExchangeOf<NormalExchange>(collision, motion1, motion2, &restitution12);
  const Vector3 n = x.n;
  const Vector3 t = x.t;
  const Vector3 up = Vector3::up();
  const Vector3 down = Vector3::down();
  const Shape& shape1 = *b1.shape;
  const Shape& shape2 = *b2.shape;

  // Contact values: body 1's radius towards the contact serves both bodies.
  float radius = DistanceToSurfaceOf(shape1, n);
  float inertia1 = MomentOfInertia(shape1);
  float inertia2 = MomentOfInertia(shape2);
  float spin1 = motion1.angularVelocity.y;
  float spin2 = motion2.angularVelocity.y;
  if (canPrintDebugMessages) {
    Vector3 vel1 = x.dynamic1 ? motion1.velocity : Vector3::zero();
    Vector3 vel2 = x.dynamic2 ? motion2.velocity : Vector3::zero();
    Trace("un1 " + Text(x.un1) + " u1 " + vel1.ToString() + " m1 " + Text(x.m1));
    Trace("un2 " + Text(x.un2) + " u2 " + vel2.ToString() + " m2 " + Text(x.m2));
  }

  float fn = NormalImpulseOf(collision, x, x.dynamic1 ? &restitution12 : nullptr);
  float mu = PhysicsBody::DynamicFriction(b1, b2, x.un2 - x.un1);
  float ft = mu * fn;
  if (canPrintDebugMessages) {
    Trace("Fn " + Text(fn));
    Trace("Ft " + Text(ft) + " friction " + Text(mu));
  }

  // Sliding speed of the contact along t: each ball's tangential speed less its spin's surface speed.
  float contact1 = x.ut1 - spin1 * radius;
  float contact2 = x.ut2 - spin2 * radius;
  float slide = contact2 - contact1;
  // Inverse effective mass of the contact along t.
  float k = 0.0f;
  if (x.dynamic1) k = ((radius * radius) / inertia1 + 1.0f / x.m1) + k;
  if (x.dynamic2) k = k + ((radius * radius) / inertia2 + 1.0f / x.m2);

  // Coulomb friction, limited to the impulse that stops the sliding.
  float f = 0.0f;
  if (!x.dynamic1 && !x.dynamic2) {
    f = Sign(slide) * ft;
  } else {
    float ftMax = std::fabs(slide) / k;
    if (canPrintDebugMessages) Trace("FtMax " + Text(ftMax));
    f = Sign(slide) * Lesser(ft, ftMax);
  }

  // Throw: the friction impulse also moves the ball along t, and turns it about the vertical.
  if (x.dynamic1 && b1.physicsDefinitions->applyThrow) {
    CollidingBody& side = collision.body1;
    side.motionResolution.velocity = side.motionResolution.velocity + t * (f / x.m1);
    side.motionResolution.angularVelocity =
        side.motionResolution.angularVelocity + up * (((0.0f - radius) * f) / inertia1);
  }
  if (x.dynamic2 && b2.physicsDefinitions->applyThrow) {
    CollidingBody& side = collision.body2;
    side.motionResolution.velocity = side.motionResolution.velocity + t * (f / x.m2);
    side.motionResolution.angularVelocity =
        side.motionResolution.angularVelocity + up * (((0.0f - radius) * f) / inertia2);
  }

  // Spin about a horizontal axis: the speed along n of each ball's lowest point due to its
  // horizontal spin, against the same friction limit.
  float lowest1 = DistanceToSurfaceOf(shape1, down);
  float lowest2 = DistanceToSurfaceOf(shape2, down);
  Vector3 horizontal1{motion1.angularVelocity.x, 0.0f, motion1.angularVelocity.z};
  Vector3 horizontal2{motion2.angularVelocity.x, 0.0f, motion2.angularVelocity.z};
  float q1 = Vector3::Dot(n, Vector3::Cross(horizontal1, down * lowest1));
  float q2 = Vector3::Dot(n, Vector3::Cross(horizontal2, down * lowest2));
  float angularFt1 = fn * mu;
  if (canPrintDebugMessages) Trace("AngularFt1 " + Text(angularFt1));
  float slide2 = q1 - q2;
  float k2 = 0.0f;
  if (x.dynamic1) k2 = k2 + (radius * radius) / inertia1;
  if (x.dynamic2) k2 = k2 + (radius * radius) / inertia2;
  float angularFt = angularFt1;
  if (x.dynamic1 || x.dynamic2) angularFt = Lesser(angularFt1, std::fabs(slide2) / k2);
  if (canPrintDebugMessages) Trace("AngularFt2 " + Text(angularFt));
  float sign2 = slide2 >= 0.0f ? -1.0f : 1.0f;

  if (x.dynamic1) {
    CollidingBody& side = collision.body1;
    side.motionResolution.angularVelocity =
        side.motionResolution.angularVelocity + t * ((radius * (sign2 * angularFt)) / inertia1);
  }
  if (x.dynamic2) {
    CollidingBody& side = collision.body2;
    side.motionResolution.angularVelocity =
        side.motionResolution.angularVelocity + t * ((radius * (sign2 * angularFt)) / inertia2);
  }
}

void CollisionResolution::ResolveCollision4(Collision& collision) {
  RequireResolvableSides(collision);
  const MotionParams motion1 = collision.body1.body->myMotion;
  const MotionParams motion2 = collision.body2.body->myMotion;
  ResolveContactPointFriction(collision, motion1, motion2);
}

void CollisionResolution::ResolveCollision5(Collision& collision) {
  RequireResolvableSides(collision);
  const MotionParams motion1 = collision.body1.motionBeforeCollision;
  const MotionParams motion2 = collision.body2.motionBeforeCollision;
  ResolveContactPointFriction(collision, motion1, motion2);
}

}  // namespace VQPhysics
