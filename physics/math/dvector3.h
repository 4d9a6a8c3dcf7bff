// DVector3: a plain triple of 64-bit floats, the state of a body's double-precision copy. No
// validation; sums and products are evaluated left to right as written, each rounded on its own.
#pragma once

#include <string>

#include "engine/base/vector3.h"

namespace Game::MatchUtils {

struct DVector3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr DVector3() = default;
  constexpr DVector3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  // Each component widened exactly.
  constexpr explicit DVector3(engine::Vector3 v)
      : x(static_cast<double>(v.x)), y(static_cast<double>(v.y)), z(static_cast<double>(v.z)) {}

  // Each component narrowed to the nearest float.
  engine::Vector3 toVector3() const;
  // sqrt((x*x + y*y) + z*z)
  double magnitude() const;
  double sqrMagnitude() const;
  // Divided component by component by the length; the vector itself when that length is 0 (no
  // small-length cut, unlike the float vectors).
  DVector3 normalized() const;
  // All three components exactly 0.
  bool isZero() const;
  // (x, 0, z)
  DVector3 onGround() const;
  // (z, 0, 0 - x): a quarter turn on the table plane.
  DVector3 onGroundOrthogonal() const;
  static constexpr DVector3 up() { return {0.0, 1.0, 0.0}; }

  friend DVector3 operator+(const DVector3& a, const DVector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend DVector3 operator-(const DVector3& a, const DVector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend DVector3 operator*(const DVector3& a, double d) { return {a.x * d, a.y * d, a.z * d}; }
  friend DVector3 operator*(double d, const DVector3& a) { return {a.x * d, a.y * d, a.z * d}; }
  friend DVector3 operator/(const DVector3& a, double d) { return {a.x / d, a.y / d, a.z / d}; }
  // (0 - x, 0 - y, 0 - z): the negation of +0 is +0 here.
  friend DVector3 operator-(const DVector3& a) { return {0.0 - a.x, 0.0 - a.y, 0.0 - a.z}; }
  friend bool operator==(const DVector3& a, const DVector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }

  // "[x,y,z]" with each component in the general double text (15 significant digits).
  std::string ToString() const;
};

}  // namespace Game::MatchUtils

namespace VQPhysics {
using Game::MatchUtils::DVector3;
}  // namespace VQPhysics
