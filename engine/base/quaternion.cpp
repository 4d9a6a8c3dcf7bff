/*
 * Composes, normalises, blends and inverts rotations; Lerp ends in Normalize, and Normalize and
 * Inverse both divide by a result of Dot, with the identity as their fallback.
 */
#include "engine/base/quaternion.h"

#include <cmath>

#include "engine/base/mathf.h"
#include "engine/base/text.h"

namespace engine {

Quaternion operator*(Quaternion a, Quaternion b) {
  Quaternion r;
  r.x = ((a.w * b.x + a.x * b.w) + a.y * b.z) - a.z * b.y;
  r.y = ((a.w * b.y + a.y * b.w) + a.z * b.x) - a.x * b.z;
  r.z = ((a.w * b.z + a.z * b.w) + a.x * b.y) - a.y * b.x;
  r.w = ((a.w * b.w - a.x * b.x) - a.y * b.y) - a.z * b.z;
  return r;
}

float Quaternion::Dot(Quaternion a, Quaternion b) {
  float s = a.x * b.x + a.y * b.y;
  s = s + a.z * b.z;
  return s + a.w * b.w;
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float len = std::sqrt(Dot(q, q));
  // Written as a negated test so that a NaN length, which fails the comparison, also gives the
  // identity.
  if (!(len > 0.0f) || std::isinf(len)) return identity();
  return {q.x / len, q.y / len, q.z / len, q.w / len};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float s = 1.0f - t;
  Quaternion r{a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t, a.w * s + b.w * t};
  return Normalize(r);
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
  Vector3 n = axis.normalized();
  // Quaternions hold half the angle: 90 degrees about z gives roughly (0, 0, 0.7071, 0.7071).
  float half = angleDeg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// The conjugate over the squared length, so q need not be a unit quaternion: a lone w of 2 becomes
// 2 / 4 = 0.5.
Quaternion Quaternion::Inverse(Quaternion q) {
  float d = Dot(q, q);
  if (!(d > 0.0f)) return identity();
  return {-q.x / d, -q.y / d, -q.z / d, q.w / d};
}

std::string Quaternion::ToString() const {
  return "(" + FixedToString(x, 5) + ", " + FixedToString(y, 5) + ", " + FixedToString(z, 5) + ", " +
         FixedToString(w, 5) + ")";
}

}  // namespace engine
