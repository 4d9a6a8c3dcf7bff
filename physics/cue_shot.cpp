// The cue shot operations of PhysicsBody: a strike modelled as a force applied for a short time at a
// point of the ball's surface, the energy split of an aimed shot into speed and spin, and the plain
// replacement of the motion. Called by the game code once per shot; nothing here allocates.
#include <cmath>

#include "physics/physics_body.h"

namespace VQPhysics {
namespace {

// The cue shot's lengths sum y first: sqrt((y*y + x*x) + z*z).
float LengthYFirst(engine::Vector3 v) {
  return std::sqrt((v.y * v.y + v.x * v.x) + v.z * v.z);
}

engine::Vector3 NormalizedYFirst(engine::Vector3 v) {
  float len = LengthYFirst(v);
  if (len > 1e-5f) return engine::Vector3{v.x / len, v.y / len, v.z / len};
  return engine::Vector3{};
}

engine::Vector3 CrossOf(engine::Vector3 a, engine::Vector3 b) {
  return engine::Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

void PhysicsBody::ApplyForce(const MotionParams& motion) {
  myMotion = motion;
}

void PhysicsBody::ApplyForce(engine::Vector3 force, engine::Vector3 radiusVectGlobal, float time,
                             float torqueMultiplierXZ, float torqueMultiplierY, float topspinForceMultiplier,
                             float backspinForceMultiplier, float topspinLinearAccelerationMultiplier,
                             float backspinLinearAccelerationMultiplier,
                             float /*minLinearAccelerationMultiplier*/) {
  if (type == PhysicsBodyType::StaticBody) return;
  // A contact time of zero or less (or NaN) carries no impulse; dividing by it would not.
  if (!(time > 0.0f)) return;
  const Shape& ball = RequireBall("ApplyForce");
  const engine::Vector3 f = force;
  const float t = time;
  engine::Vector3 omega = myMotion.angularVelocity;
  engine::Vector3 v = myMotion.velocity;
  const engine::Vector3 down{0.0f, -1.0f, 0.0f};

  // The struck point on the surface.
  engine::Vector3 n = NormalizedYFirst(radiusVectGlobal);
  float surface = ball.GetDistanceToSurface(radiusVectGlobal);
  engine::Vector3 r{n.x * surface, n.y * surface, n.z * surface};

  float ry = r.y - 0.0f;
  float rx = r.x - 0.0f;
  float rz = r.z - 0.0f;
  bool struckCentreOrNothing = ((ry * ry + rx * rx) + rz * rz) < 9.99999944e-11f;

  engine::Vector3 torque{};
  float d = 0.0f;
  engine::Vector3 fDir = NormalizedYFirst(f);
  if (!struckCentreOrNothing) {
    float inertia = ball.MomentOfInertia();
    torque = CrossOf(r, f);
    engine::Vector3 scaled{torque.x * torqueMultiplierXZ, torque.y * torqueMultiplierY,
                           torque.z * torqueMultiplierXZ};
    // Spin change before the top/back multiplier.
    engine::Vector3 a{(scaled.x * t) / inertia, (scaled.y * t) / inertia, (scaled.z * t) / inertia};
    float rc = ball.GetDistanceToSurface(down);
    engine::Vector3 contact{rc * 0.0f, rc * -1.0f, rc * 0.0f};
    // Velocity that the spin change gives the cloth contact point: against the force is top spin.
    engine::Vector3 c = CrossOf(a, contact);
    engine::Vector3 cDir = NormalizedYFirst(c);
    d = (cDir.x * fDir.x + cDir.y * fDir.y) + cDir.z * fDir.z;
    float k = d < 0.0f ? topspinForceMultiplier : backspinForceMultiplier;
    // The side spin takes no top/back multiplier.
    omega.x = omega.x + ((scaled.x * k) * t) / inertia;
    omega.y = a.y + omega.y;
    omega.z = omega.z + ((scaled.z * k) * t) / inertia;
  }

  // Linear push on the table plane; the vertical component of the force is never used.
  float pushX = f.x;
  float pushZ = f.z;
  const float m = ball.mass;
  if (d < 0.0f) {
    float rc = ball.GetDistanceToSurface(down);
    engine::Vector3 contact{rc * 0.0f, rc * -1.0f, rc * 0.0f};
    // The force that, acting for `time`, gives the ball the speed of its contact point under the new spin.
    engine::Vector3 p{((omega.y * contact.z - omega.z * contact.y) * m) / t,
                      ((omega.z * contact.x - omega.x * contact.z) * m) / t,
                      ((omega.x * contact.y - omega.y * contact.x) * m) / t};
    float torqueH = std::sqrt((0.0f + torque.x * torque.x) + torque.z * torque.z);
    float fLen = LengthYFirst(f);
    float rLen = LengthYFirst(r);
    // The higher above the centre the strike, the weaker the minimum push.
    float fMin = fLen * (1.0f - torqueH / (fLen * rLen));
    float pLen = LengthYFirst(p);
    float push = pLen > fMin ? pLen : fMin;
    pushX = push * fDir.x;
    pushZ = push * fDir.z;
  }
  if (d > 0.0f) {
    pushX = pushX * backspinLinearAccelerationMultiplier;
    pushZ = pushZ * backspinLinearAccelerationMultiplier;
  } else if (d < 0.0f) {
    pushX = pushX * topspinLinearAccelerationMultiplier;
    pushZ = pushZ * topspinLinearAccelerationMultiplier;
  }

  v.x = v.x + (pushX * t) / m;
  v.y = v.y + (0.0f * t) / m;
  v.z = v.z + (pushZ * t) / m;
  myMotion.velocity = v;
  myMotion.angularVelocity = omega;
}

MotionParams PhysicsBody::GetMotionOf(engine::Vector3 pointingDirection, float speed,
                                      engine::Vector3 spinSetting) const {
  const Shape& ball = RequireBall("GetMotionOf");
  const engine::Vector3 P = pointingDirection;
  const engine::Vector3 S = spinSetting;
  const engine::Vector3 up{0.0f, 1.0f, 0.0f};
  const float radius = ball.GetDistanceToSurface(engine::Vector3{0.0f, -1.0f, 0.0f});
  const float m = ball.mass;
  const float inertia = ball.MomentOfInertia();

  float pLen = std::sqrt((P.x * P.x + P.y * P.y) + P.z * P.z);
  engine::Vector3 D{};
  if (pLen > 1e-5f) D = engine::Vector3{P.x / pLen, P.y / pLen, P.z / pLen};

  // Sideways: up x (-D).
  engine::Vector3 negD{0.0f - D.x, 0.0f - D.y, 0.0f - D.z};
  engine::Vector3 side = NormalizedYFirst(CrossOf(up, negD));

  // The struck point: up by S.y, back along the aim, sideways by S.x.
  engine::Vector3 A{((up.x * S.y) - D.x) + side.x * S.x, ((up.y * S.y) - D.y) + side.y * S.x,
                    ((up.z * S.y) - D.z) + side.z * S.x};
  engine::Vector3 aDir = NormalizedYFirst(A);
  engine::Vector3 rp{radius * aDir.x, radius * aDir.y, radius * aDir.z};

  float energy = (speed * speed) * (m * 0.5f);
  float spinEnergy = (std::sqrt(S.x * S.x + S.y * S.y) * 0.3f) * energy;
  float travelEnergy = energy - spinEnergy;

  float spinRate = std::sqrt((spinEnergy + spinEnergy) / inertia);
  engine::Vector3 axis = NormalizedYFirst(CrossOf(rp, P));
  MotionParams result;
  engine::Vector3 omega{spinRate * axis.x, spinRate * axis.y, spinRate * axis.z};
  if (std::fabs(omega.x) < 1e-6f) omega.x = 0.0f;
  if (std::fabs(omega.y) < 1e-6f) omega.y = 0.0f;
  if (std::fabs(omega.z) < 1e-6f) omega.z = 0.0f;

  float travel = travelEnergy > 0.0f ? travelEnergy : 0.0f;
  float vm = std::sqrt((travel + travel) / m);
  float hLen = std::sqrt(P.z * P.z + (P.x * P.x + 0.0f));
  engine::Vector3 H{};
  if (hLen > 1e-5f) H = engine::Vector3{P.x / hLen, 0.0f / hLen, P.z / hLen};
  engine::Vector3 vel{vm * H.x, vm * H.y, vm * H.z};
  if (std::fabs(vel.x) < 1e-6f) vel.x = 0.0f;
  if (std::fabs(vel.z) < 1e-6f) vel.z = 0.0f;

  result.velocity = vel;
  result.angularVelocity = omega;
  return result;
}

}  // namespace VQPhysics
