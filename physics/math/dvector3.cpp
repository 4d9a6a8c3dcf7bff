/*
 * Carries out the double-precision vector operations that the header leaves out of line: lengths,
 * ground-plane projections, narrowing and text. normalized builds on magnitude, which builds on
 * sqrMagnitude.
 */
#include "physics/math/dvector3.h"

#include "physics/math/float_math.h"
#include "physics/math/number_text.h"

namespace Game::MatchUtils {

engine::Vector3 DVector3::toVector3() const {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

double DVector3::sqrMagnitude() const {
  double xx = x * x;
  double yy = y * y;
  double zz = z * z;
  double s = xx + yy;
  return s + zz;
}

double DVector3::magnitude() const {
  return VQPhysics::FloatMath::Sqrt(sqrMagnitude());
}

DVector3 DVector3::normalized() const {
  double m = magnitude();
  // Also taken when the squares underflow: (1e-200, 0, 0) comes back unchanged.
  if (m == 0.0) return *this;
  return {x / m, y / m, z / m};
}

bool DVector3::isZero() const {
  return x == 0.0 && y == 0.0 && z == 0.0;
}

DVector3 DVector3::onGround() const {
  return {x, 0.0, z};
}

DVector3 DVector3::onGroundOrthogonal() const {
  // Subtracting from 0 keeps a zero x at +0, where -x would give -0.
  return {z, 0.0, 0.0 - x};
}

std::string DVector3::ToString() const {
  return "[" + VQPhysics::DoubleToGeneralText(x) + "," + VQPhysics::DoubleToGeneralText(y) + "," +
         VQPhysics::DoubleToGeneralText(z) + "]";
}

}  // namespace Game::MatchUtils
