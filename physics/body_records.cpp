/*
 * Implements the arithmetic on placements, motions and table-plane boxes. Each method works only
 * on its own record and its arguments, so the records share no state and need no order of calls.
 * The precise records are filled from the single-precision ones through Set, and the InEngine
 * methods return converted copies that leave the stored motion as it was.
 */
#include "physics/body_records.h"

#include "physics/math/math_ex.h"
#include "physics/string_format.h"

namespace VQPhysics {

using engine::Vector3;

// ---- Transform ----

void Transform::SetIdentityTransform() {
  position = Vector3{0.0f, 0.0f, 0.0f};
  rotation = engine::Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
}

void Transform::Set(const Transform& trans) {
  position = trans.position;
  rotation = trans.rotation;
}

Vector3 Transform::TransformLocalToWorld(Vector3 pos) const {
  // Rotation comes first, while pos is still relative to the body; adding the position first would
  // swing the point around the world origin.
  Vector3 rotated = rotation * pos;
  return position + rotated;
}

Transform Transform::Lerp(const Transform& a, const Transform& b, float t) {
  // t clamped to [0, 1]; a NaN fraction counts as 0, as in the rotation's interpolation, so the
  // position does not become NaN while the rotation stays at a.
  float tc = t;
  // Written as a negated >= because every comparison with NaN is false: a plain tc < 0.0f would
  // let NaN through.
  if (!(tc >= 0.0f)) tc = 0.0f;
  if (tc > 1.0f) tc = 1.0f;
  Transform result;
  result.position.x = a.position.x + (b.position.x - a.position.x) * tc;
  result.position.y = a.position.y + (b.position.y - a.position.y) * tc;
  result.position.z = a.position.z + (b.position.z - a.position.z) * tc;
  result.rotation = engine::Quaternion::Lerp(a.rotation, b.rotation, t);
  return result;
}

std::string Transform::StatsToString() const {
  return "position=" + StringFormat::ToStatString(position) + "\n" +
         "rotation=" + StringFormat::ToStatString(rotation) + "\n";
}

// ---- MotionParams ----

void MotionParams::Set(const MotionParams& motion) {
  velocity = motion.velocity;
  angularVelocity = motion.angularVelocity;
}

bool MotionParams::isMoving() const {
  // There is no threshold: a leftover speed of 1e-30 still counts as moving until exact zeros are
  // written, as Stop does.
  return velocity.x != 0.0f || velocity.y != 0.0f || velocity.z != 0.0f || angularVelocity.x != 0.0f ||
         angularVelocity.y != 0.0f || angularVelocity.z != 0.0f;
}

void MotionParams::Stop() {
  velocity = Vector3{0.0f, 0.0f, 0.0f};
  angularVelocity = Vector3{0.0f, 0.0f, 0.0f};
}

Vector3 MotionParams::velocityInEngine() const {
  return {velocity.x, velocity.y, -velocity.z};
}

Vector3 MotionParams::angularVelocityInEngine() const {
  return {-angularVelocity.x, angularVelocity.y, angularVelocity.z};
}

std::string MotionParams::StatsToString() const {
  return "velocity=" + StringFormat::ToStatString(velocity) + "\n" +
         "angularVelocity=" + StringFormat::ToStatString(angularVelocity) + "\n";
}

// ---- Precise records ----

void PreciseTransform::Set(const Transform& p) {
  // Widening keeps the float's value and adds no accuracy: 0.1f becomes about 0.100000001.
  position = DVector3(p.position);
  rotation = p.rotation;
}

void PreciseTransform::Set(const PreciseTransform& trans) {
  position = trans.position;
  rotation = trans.rotation;
}

void PreciseMotionParams::Set(const MotionParams& p) {
  velocity = DVector3(p.velocity);
  angularVelocity = DVector3(p.angularVelocity);
}

bool PreciseMotionParams::isMoving() const {
  return velocity.x != 0.0 || velocity.y != 0.0 || velocity.z != 0.0 || angularVelocity.x != 0.0 ||
         angularVelocity.y != 0.0 || angularVelocity.z != 0.0;
}

// ---- AABBBounds ----

AABBBounds::AABBBounds(Vector3 lineStart, Vector3 lineEnd) {
  // The ends may come in either order. From (3, 1, -2) to (-1, 0, 5) the corners are (-1, -2) and
  // (3, 5), with world z in each corner's y.
  bottomLeftBound.x = MathEx::Min(lineStart.x, lineEnd.x);
  bottomLeftBound.y = MathEx::Min(lineStart.z, lineEnd.z);
  topRightBound.x = MathEx::Max(lineStart.x, lineEnd.x);
  topRightBound.y = MathEx::Max(lineStart.z, lineEnd.z);
}

}  // namespace VQPhysics
