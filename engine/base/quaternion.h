// The engine's rotation quaternion (x, y, z, w) of 32-bit floats. A default quaternion is all zero,
// not the identity. Products and rotations are written out in a fixed order of evaluation; nothing
// here renormalises except the normalised interpolation.
#pragma once

#include <string>

#include "engine/base/vector3.h"

namespace engine {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // Hamilton product a*b: rotating by the result rotates by b first, then by a.
  friend Quaternion operator*(Quaternion a, Quaternion b);
  // Rotation of v by q (q taken as a unit quaternion), through its rotation matrix. Defined here so
  // that it inlines where only some components of the result are read.
  friend Vector3 operator*(Quaternion q, Vector3 v) {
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
  friend constexpr bool operator==(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }

  // ((x*x' + y*y') + z*z') + w*w'
  static float Dot(Quaternion a, Quaternion b);
  // Divided component by component by its length; the identity when the length is zero or not finite.
  static Quaternion Normalize(Quaternion q);
  // Normalised linear interpolation a*(1-t) + b*t, t clamped to [0, 1] (NaN counts as 0). The target is
  // not negated when the two point into opposite hemispheres; opposite quaternions meet at a zero
  // length, which gives the identity.
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  // Rotation of `angleDeg` degrees about `axis` (normalised here).
  static Quaternion AngleAxis(float angleDeg, Vector3 axis);
  static Quaternion Inverse(Quaternion q);

  // The engine's default text: "(x.xxxxx, y.yyyyy, z.zzzzz, w.wwwww)".
  std::string ToString() const;
};

}  // namespace engine
