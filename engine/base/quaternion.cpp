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

Vector3 operator*(Quaternion q, Vector3 v) {
  // Rotation matrix of q applied to v.
  float x2 = q.x * 2.0f;
  float y2 = q.y * 2.0f;
  float z2 = q.z * 2.0f;
  float xx = q.x * x2;
  float yy = q.y * y2;
  float zz = q.z * z2;
  float xy = q.x * y2;
  float xz = q.x * z2;
  float yz = q.y * z2;
  float wx = q.w * x2;
  float wy = q.w * y2;
  float wz = q.w * z2;
  Vector3 r;
  r.x = ((1.0f - (yy + zz)) * v.x + (xy - wz) * v.y) + (xz + wy) * v.z;
  r.y = ((xy + wz) * v.x + (1.0f - (xx + zz)) * v.y) + (yz - wx) * v.z;
  r.z = ((xz - wy) * v.x + (yz + wx) * v.y) + (1.0f - (xx + yy)) * v.z;
  return r;
}

float Quaternion::Dot(Quaternion a, Quaternion b) {
  float s = a.x * b.x + a.y * b.y;
  s = s + a.z * b.z;
  return s + a.w * b.w;
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float len = std::sqrt(Dot(q, q));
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
  float half = angleDeg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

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
