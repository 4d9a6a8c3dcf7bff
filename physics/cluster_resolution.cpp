// Cluster resolution of PhysicsWorld: an impact inside a group of touching balls resolved as a
// short Hertz-type spring contact. Every dynamic ball moves on in small sub-steps for the contact's
// duration while touching balls push each other apart with a force that grows with their overlap.
// Also the averaging pairwise resolver of a group, which no stepping path selects.
#include <bit>
#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "physics/collision_resolution.h"
#include "physics/math/float_math.h"
#include "physics/physics_world.h"

namespace VQPhysics {

namespace {

bool IsDynamic(const PhysicsBody* body) {
  return body->type == PhysicsBodyType::DynamicBody;
}

// Squared length in this resolver's order: y*y + x*x, then + z*z.
float SquaredLength(engine::Vector3 v) {
  float yy = v.y * v.y;
  float xx = v.x * v.x;
  float zz = v.z * v.z;
  float s = yy + xx;
  return s + zz;
}

float Length(engine::Vector3 v) {
  return FloatMath::Sqrt(SquaredLength(v));
}

// Divided component by component by the length when it exceeds 1e-5, else zero.
engine::Vector3 Normalized(engine::Vector3 v) {
  float len = Length(v);
  if (len > 1e-5f) return {v.x / len, v.y / len, v.z / len};
  return {0.0f, 0.0f, 0.0f};
}

engine::Vector3 Cross(engine::Vector3 a, engine::Vector3 b) {
  float x1 = a.y * b.z;
  float x2 = a.z * b.y;
  float y1 = a.z * b.x;
  float y2 = a.x * b.z;
  float z1 = a.x * b.y;
  float z2 = a.y * b.x;
  return {x1 - x2, y1 - y2, z1 - z2};
}

engine::Vector3 Scaled(float s, engine::Vector3 v) {
  return {s * v.x, s * v.y, s * v.z};
}

// What every contact of a resolution reads alike when all its balls are plain equal spheres of one
// material (see ResolveCollisionGroupForceImpl): each value is then read once, not per contact.
struct SharedBallValues {
  // The friction coefficient of any two of the balls, when they all share one material.
  bool sameFriction = false;
  float friction = 0.0f;
  // The moment of inertia of every ball, when they also all have one mass.
  bool sameInertia = false;
  float inertia = 0.0f;
};

// Friction between two touching balls (the spin form's friction step): changes both spins, not the
// velocities. vaBefore and vbBefore are the velocities before this contact's push.
void ApplyContactFriction(PhysicsBody& a, PhysicsBody& b, engine::Vector3 n, engine::Vector3 vaBefore,
                          engine::Vector3 vbBefore, float Ra, float Rb, float F, float dt,
                          const SharedBallValues& shared) {
  float negNx = -n.x;
  engine::Vector3 t{n.z, 0.0f, negNx};
  float ta = (0.0f * vaBefore.y + n.z * vaBefore.x) + negNx * vaBefore.z;
  float tb = (0.0f * vbBefore.y + n.z * vbBefore.x) + negNx * vbBefore.z;
  engine::Vector3 ra = Scaled(Ra, n);
  engine::Vector3 rb = Scaled(Rb, n);

  engine::Vector3 spinA = Cross(ra, a.myMotion.angularVelocity);
  engine::Vector3 spinB = Cross(b.myMotion.angularVelocity, rb);
  engine::Vector3 linA = Scaled(ta, t);
  engine::Vector3 linB = Scaled(tb, t);
  engine::Vector3 pa{spinA.x + linA.x, spinA.y + linA.y, spinA.z + linA.z};
  engine::Vector3 pb{spinB.x + linB.x, spinB.y + linB.y, spinB.z + linB.z};
  engine::Vector3 u{pa.x - pb.x, pa.y - pb.y, pa.z - pb.z};

  // Normalized(u) and Length(u) with the one length: the same operations on the same operands.
  float lengthU = Length(u);
  engine::Vector3 d{0.0f, 0.0f, 0.0f};
  if (lengthU > 1e-5f) d = {u.x / lengthU, u.y / lengthU, u.z / lengthU};
  float mu = shared.sameFriction ? shared.friction : PhysicsBody::DynamicFriction(a, b, 0.0f);
  float Ia = shared.sameInertia ? shared.inertia : a.shape->MomentOfInertia();
  float Ib = shared.sameInertia ? shared.inertia : b.shape->MomentOfInertia();

  float la = (Ra * Ra) / Ia;
  float lb = (Rb * Rb) / Ib;
  float J = lengthU / (dt * (la + lb));
  float cap = F * mu;
  if (cap < J) J = cap;

  engine::Vector3 f = Scaled(J, d);
  engine::Vector3 tauA = Cross(ra, f);
  engine::Vector3 tauB = Cross(rb, f);
  engine::Vector3& wa = a.myMotion.angularVelocity;
  engine::Vector3& wb = b.myMotion.angularVelocity;
  wa = {wa.x + (dt * tauA.x) / Ia, wa.y + (dt * tauA.y) / Ia, wa.z + (dt * tauA.z) / Ia};
  wb = {wb.x + (dt * tauB.x) / Ib, wb.y + (dt * tauB.y) / Ib, wb.z + (dt * tauB.z) / Ib};
}

// Every body is exactly a PhysicsBody whose shape is exactly a SphereShape, and all the radii have
// the same bits (a NaN radius too; +0 and -0 differ). False for no bodies.
bool AllEqualPlainBalls(PhysicsBody* const* bodies, std::int32_t count) {
  if (count <= 0) return false;
  std::uint32_t radiusBits = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const PhysicsBody* body = bodies[i];
    if (&typeid(*body) != &typeid(PhysicsBody)) return false;
    const Shape* shape = body->shape.get();
    const SphereShape* sphere = shape != nullptr ? AsExactSphere(*shape) : nullptr;
    if (sphere == nullptr) return false;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(sphere->radius);
    if (i == 0) {
      radiusBits = bits;
    } else if (bits != radiusBits) {
      return false;
    }
  }
  return true;
}

}  // namespace

void PhysicsWorld::ResolveCollisionGroupForce(VQBetterList<Collision>& colGroup) {
  ResolveCollisionGroupForceImpl(colGroup, false);
}

void PhysicsWorld::ResolveCollisionGroupForceWithSpin(VQBetterList<Collision>& colGroup) {
  ResolveCollisionGroupForceImpl(colGroup, true);
}

void PhysicsWorld::ResolveCollisionGroupForceImpl(VQBetterList<Collision>& colGroup, bool withSpin) {
  if (colGroup.size == 0) return;
  Collision c = colGroup.buffer.data()[0];
  if (!c.isColliding) return;
  if (onCollision.HasCallbacks()) onCollision.Raise(c);
  if (onCollisionGroup.HasCallbacks()) onCollisionGroup.Raise(colGroup);
  if (c.isCanceled) return;

  // Contact constants from body 1 alone: reduced mass of two equal balls and the Hertz stiffness
  // k = sqrt(R/2) * E' with E' = 4.672e10 / 13.266 (Pa, for the balls' material).
  const Shape& shape1 = *c.body1.body->shape;
  float m = shape1.mass;
  float R = DistanceToSurface(shape1);
  float mu = (m * m) / (m + m);
  float k = (FloatMath::Sqrt(R * 0.5f) * 46720000000.0f) / 13.266f;
  const engine::Vector3& v1 = c.body1.motionBeforeCollision.velocity;
  const engine::Vector3& v2 = c.body2.motionBeforeCollision.velocity;
  float v = Length(engine::Vector3{v1.x - v2.x, v1.y - v2.y, v1.z - v2.z});
  float x = (mu * mu) / ((k * k) * v);

  // At most kMaxForceResolutionSteps sub-steps: the duration is shared among the ones taken.
  std::int32_t steps = totalStepsInForceResolution;
  if (steps > kMaxForceResolutionSteps) steps = kMaxForceResolutionSteps;
  float n = static_cast<float>(steps);

  // The colliding pairs go back to their impact transforms; motions stay.
  for (std::int32_t i = 0; i < colGroup.size; ++i) {
    const Collision& r = colGroup.buffer.data()[i];
    if (IsDynamic(r.body1.body) || IsDynamic(r.body2.body)) {
      r.body1.body->currentTransform = r.body1.transformAtCollision;
      r.body2.body->currentTransform = r.body2.transformAtCollision;
    }
  }

  float duration;
  float p = breakStiffnessPower;
  if (withSpin && v > 0.0f) {
    // Contact time of a power-law spring F = k D^p met at speed v: (v^2 (p+1) / 2k)^(1/(p+1)) / v.
    float p1 = p + 1.0f;
    float base = (v * v) * (p1 / (k + k));
    duration = FloatMath::Pow(base, 1.0f / p1) / v;
  } else {
    duration = FloatMath::Pow(x, 0.2f) * 2.94f;
  }
  float dt = duration / n;

  dynamicBodies.Clear();
  float vmax = 0.0f;
  for (std::int32_t i = 0; i < physicsBodies.size; ++i) {
    PhysicsBody* body = physicsBodies.buffer.data()[i];
    if (!IsDynamic(body)) continue;
    dynamicBodies.Add(body);
    float speed = Length(body->myMotion.velocity);
    if (speed > vmax) vmax = speed;
  }

  overlapBroadPhase.Clear();
  if (totalStepsInForceResolution < 1) return;
  // Equal velocities at the impact (v = 0) give an unbounded duration; a NaN or an infinite sub-step
  // would poison every position. Such a resolution ends as the zero-step one does.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;

  // The sub-steps run no code of a derived body or shape when every dynamic body is exactly a
  // PhysicsBody and every shape exactly a SphereShape: only the plain bodies' own steps and
  // predictions, the broad phase, the spheres' own queries and this loop, none of which writes a
  // shape. A radius read here is then every ball's DistanceToSurface for the whole loop; when all
  // of them have the same bits, the contact test and the push read that one value.
  const std::int32_t bodyCount = dynamicBodies.size;
  PhysicsBody* const* const bodies = dynamicBodies.buffer.data();
  const bool equalBalls = AllEqualPlainBalls(bodies, bodyCount);
  const float ballRadius = equalBalls ? static_cast<const SphereShape&>(*bodies[0]->shape).radius : 0.0f;
  // For such balls the friction coefficient is a function of the two materials alone and the
  // moment of inertia one of the mass and the radius; neither changes during the loop either. Read
  // only when the friction step runs.
  SharedBallValues shared;
  if (equalBalls && withSpin && updateAngularVelocityInMultiBodyResolution) {
    const PhysicsBody& first = *bodies[0];
    bool sameMaterial = first.physicsDefinitions != nullptr;
    bool sameMass = true;
    const std::uint32_t massBits = std::bit_cast<std::uint32_t>(first.shape->mass);
    for (std::int32_t i = 1; i < bodyCount; ++i) {
      sameMaterial = sameMaterial && bodies[i]->physicsDefinitions == first.physicsDefinitions;
      sameMass = sameMass && std::bit_cast<std::uint32_t>(bodies[i]->shape->mass) == massBits;
    }
    if (sameMaterial) {
      shared.sameFriction = true;
      shared.friction = PhysicsBody::DynamicFriction(first, first, 0.0f);
    }
    if (sameMass) {
      shared.sameInertia = true;
      shared.inertia = first.shape->MomentOfInertia();
    }
  }

  const float vmax2 = vmax * vmax;
  for (std::int32_t s = 0; s < totalStepsInForceResolution && s < kMaxForceResolutionSteps; ++s) {
    // dynamicBodies is the world's own list: nothing a step runs changes it. Equal balls are all
    // plain bodies, and dt is above 0: their steps need neither test of StepTransform.
    if (equalBalls) {
      for (std::int32_t i = 0; i < bodyCount; ++i) bodies[i]->StepPlainBodyByTime(dt);
    } else {
      for (std::int32_t i = 0; i < bodyCount; ++i) bodies[i]->StepTransform(dt);
    }

    const VQBetterList<Contact>& touching = equalBalls
                                                ? DetectContactsOfEqualBalls(dynamicBodies, dt, ballRadius)
                                                : DetectContactsBroadPhase(dynamicBodies, dt);
    if (touching.size == 0) {
      if (s >= 5 && exitOnFirstChanceInForceResolution) return;
      continue;
    }
    for (std::int32_t ci = 0; ci < touching.size; ++ci) {
      PhysicsBody& a = *touching.buffer.data()[ci].body1.body;
      PhysicsBody& b = *touching.buffer.data()[ci].body2.body;
      float Ra = equalBalls ? ballRadius : DistanceToSurface(*a.shape);
      float Rb = equalBalls ? ballRadius : DistanceToSurface(*b.shape);
      float ma = a.shape->mass;
      float mb = b.shape->mass;
      float dx = a.currentTransform.position.x - b.currentTransform.position.x;
      float dz = a.currentTransform.position.z - b.currentTransform.position.z;
      float dxx = dx * dx;
      float dzz = dz * dz;
      float G = FloatMath::Sqrt((0.0f + dxx) + dzz);
      // Coincident centres give no direction to push along.
      if (G <= 1e-5f) continue;
      float D = (Ra + Rb) - G;
      if (D < 0.0f) continue;

      float F = k * D;
      if (D > 1.0f && p != 1.0f) {
        if (p == 1.5f) {
          F = (k * D) * FloatMath::Sqrt(D);
        } else if (p == 2.0f) {
          F = D * (k * D);
        } else {
          F = k * FloatMath::Pow(D, p);
        }
      }

      engine::Vector3 nrm{dx / G, 0.0f / G, dz / G};
      float ua = dt * (F / ma);
      ua = ua < vmax ? ua : vmax;
      float ub = dt * (F / mb);
      ub = ub < vmax ? ub : vmax;

      engine::Vector3 vaBefore = a.myMotion.velocity;
      engine::Vector3 vbBefore = b.myMotion.velocity;
      engine::Vector3& va = a.myMotion.velocity;
      engine::Vector3& vb = b.myMotion.velocity;
      va = {va.x + nrm.x * ua, va.y + nrm.y * ua, va.z + nrm.z * ua};
      vb = {vb.x - nrm.x * ub, vb.y - nrm.y * ub, vb.z - nrm.z * ub};

      if (withSpin) {
        // The cap keeps each ball's own direction.
        if (SquaredLength(va) > vmax2) va = Scaled(vmax, Normalized(va));
        if (SquaredLength(vb) > vmax2) vb = Scaled(vmax, Normalized(vb));
        if (updateAngularVelocityInMultiBodyResolution)
          ApplyContactFriction(a, b, nrm, vaBefore, vbBefore, Ra, Rb, F, dt, shared);
      } else {
        if (SquaredLength(va) > vmax2) va = Scaled(vmax, nrm);
        if (SquaredLength(vb) > vmax2) {
          engine::Vector3 capped = Scaled(vmax, nrm);
          vb = {-capped.x, -capped.y, -capped.z};
        }
      }
    }
  }
}

void PhysicsWorld::ResolveCollisionGroup(VQBetterList<Collision>& colGroup) {
  for (std::int32_t i = 0; i < colGroup.size; ++i) {
    Collision c = colGroup.buffer.data()[i];
    bool anyDynamic = IsDynamic(c.body1.body) || IsDynamic(c.body2.body);
    if (anyDynamic && onCollision.HasCallbacks()) onCollision.Raise(c);
    if (!c.isCanceled && anyDynamic) {
      c.body1.useMassMult = true;
      c.body2.useMassMult = true;
      c.body1.massMult = 1.0f / static_cast<float>(BodyCountInGroup(colGroup, c.body1.body));
      c.body2.massMult = 1.0f / static_cast<float>(BodyCountInGroup(colGroup, c.body2.body));
      if (c.resolverVersion == 0) {
        CollisionResolution::ResolveCollision3(c);
      } else if (c.resolverVersion == 1) {
        CollisionResolution::ResolveCollision5(c);
      }
    }
    colGroup.Set(i, c);
  }
  for (std::int32_t i = 0; i < colGroup.size; ++i) {
    const Collision& c = colGroup.buffer.data()[i];
    c.body1.body->myMotion = MotionParams{};
    c.body2.body->myMotion = MotionParams{};
  }
  for (std::int32_t i = 0; i < colGroup.size; ++i) {
    const Collision& c = colGroup.buffer.data()[i];
    if (c.isCanceled || (!IsDynamic(c.body1.body) && !IsDynamic(c.body2.body))) continue;
    float na = static_cast<float>(BodyCountInGroup(colGroup, c.body1.body));
    float nb = static_cast<float>(BodyCountInGroup(colGroup, c.body2.body));
    MotionParams& ma = c.body1.body->myMotion;
    MotionParams& mb = c.body2.body->myMotion;
    const MotionParams& ra = c.body1.motionResolution;
    const MotionParams& rb = c.body2.motionResolution;
    ma.velocity = {ma.velocity.x + ra.velocity.x / na, ma.velocity.y + ra.velocity.y / na,
                   ma.velocity.z + ra.velocity.z / na};
    ma.angularVelocity = {ma.angularVelocity.x + ra.angularVelocity.x / na,
                          ma.angularVelocity.y + ra.angularVelocity.y / na,
                          ma.angularVelocity.z + ra.angularVelocity.z / na};
    mb.velocity = {mb.velocity.x + rb.velocity.x / nb, mb.velocity.y + rb.velocity.y / nb,
                   mb.velocity.z + rb.velocity.z / nb};
    mb.angularVelocity = {mb.angularVelocity.x + rb.angularVelocity.x / nb,
                          mb.angularVelocity.y + rb.angularVelocity.y / nb,
                          mb.angularVelocity.z + rb.angularVelocity.z / nb};
  }
}

}  // namespace VQPhysics
