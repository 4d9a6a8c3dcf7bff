/*
 * Computes small vector results for physics code, taking its vector arguments by value and
 * returning fresh results. Choosing between components is left to MathEx and square roots go to
 * FloatMath::Sqrt, so their edge cases carry through to the results here. The only shared state is
 * the three writable constants, which no function below reads, so calls can come in any order.
 */
#include "physics/math/vector3_ex.h"

#include <cmath>

#include "physics/math/float_math.h"
#include "physics/math/math_ex.h"

namespace Game::MatchUtils {

using engine::Vector3;

Vector3 Vector3Ex::down{0.0f, -1.0f, 0.0f};
Vector3 Vector3Ex::up{0.0f, 1.0f, 0.0f};
Vector3 Vector3Ex::zero{0.0f, 0.0f, 0.0f};

namespace {

// Negative zero compares equal to zero and so gives 1; the result is never 0.
float Sign1(float v) {
  return v >= 0.0f ? 1.0f : -1.0f;
}

// t clamped the way the engine's clamps read: min(t, 1) when t >= 0, else 0 (NaN gives 0).
float ClampUnitFromBelow(float t) {
  return t >= 0.0f ? MathEx::Min(t, 1.0f) : 0.0f;
}

}  // namespace

bool Vector3Ex::IsNaN(Vector3 vec) {
  return std::isnan(vec.x) || std::isnan(vec.y) || std::isnan(vec.z);
}

// Negative zero counts as zero, and a NaN component makes the result false.
bool Vector3Ex::IsZero(Vector3 vector) {
  return vector.x == 0.0f && vector.y == 0.0f && vector.z == 0.0f;
}

Vector3 Vector3Ex::Abs(Vector3 vec) {
  return {std::fabs(vec.x), std::fabs(vec.y), std::fabs(vec.z)};
}

Vector3 Vector3Ex::Sign(Vector3 vec) {
  return {Sign1(vec.x), Sign1(vec.y), Sign1(vec.z)};
}

// The result can mix both inputs: (1, 5, 0) and (2, 3, 4) give (1, 3, 0).
Vector3 Vector3Ex::Min(Vector3 a, Vector3 b) {
  return {MathEx::Min(a.x, b.x), MathEx::Min(a.y, b.y), MathEx::Min(a.z, b.z)};
}

Vector3 Vector3Ex::Max(Vector3 a, Vector3 b) {
  return {MathEx::Max(a.x, b.x), MathEx::Max(a.y, b.y), MathEx::Max(a.z, b.z)};
}

Vector3 Vector3Ex::AbsMin(Vector3 a, Vector3 b) {
  return {MathEx::AbsMin(a.x, b.x), MathEx::AbsMin(a.y, b.y), MathEx::AbsMin(a.z, b.z)};
}

Vector3 Vector3Ex::OnGroundOrthogonal(Vector3 v) {
  // Subtracting from 0 keeps a zero x from becoming negative zero, which a plain minus sign would
  // give.
  return {v.z, 0.0f, 0.0f - v.x};
}

Vector3 Vector3Ex::CatmullRomLerp(Vector3 p1, Vector3 p2, Vector3 p3, Vector3 p4, float t) {
  float tc = ClampUnitFromBelow(t);
  return {MathEx::CatmullRomLerp(p1.x, p2.x, p3.x, p4.x, tc),
          MathEx::CatmullRomLerp(p1.y, p2.y, p3.y, p4.y, tc),
          MathEx::CatmullRomLerp(p1.z, p2.z, p3.z, p4.z, tc)};
}

Vector3 Vector3Ex::RotateBasedOnFwd(Vector3 fwd, Vector3 vectorToRotate) {
  const Vector3 u{0.0f, 1.0f, 0.0f};
  // The cross product is (-fwd.z, 0, fwd.x), so fwd (0, 0, 1) turns (1, 2, 3) into (-1, 2, 3).
  // Nothing is normalised: the length of fwd scales the result, and a vertical fwd loses
  // vectorToRotate.x.
  Vector3 r = Vector3::Cross(fwd, u);
  float vx = vectorToRotate.x;
  float vy = vectorToRotate.y;
  float vz = vectorToRotate.z;
  // r*vx + fwd*vz + u*vy, per component, summed in that order.
  float x = (r.x * vx + fwd.x * vz) + u.x * vy;
  float y = (r.y * vx + fwd.y * vz) + u.y * vy;
  float z = (r.z * vx + fwd.z * vz) + u.z * vy;
  return {x, y, z};
}

Vector3 Vector3Ex::WorldToScreenPoint(const engine::Camera& camera, Vector3 pos) {
  return camera.WorldToScreenPoint(pos);
}

Vector3 Vector3Ex::Mirror(Vector3 vector) {
  return {0.0f - vector.x, vector.y, 0.0f - vector.z};
}

Vector3 Vector3Ex::OnGround(Vector3 vector, float y) {
  return {vector.x, y, vector.z};
}

float Vector3Ex::HorizontalDistance(Vector3 a, Vector3 b) {
  float dx = b.x - a.x;
  float dz = b.z - a.z;
  float xx = dx * dx;
  float zz = dz * dz;
  return VQPhysics::FloatMath::Sqrt(xx + zz);
}

// A t outside [0, 1] extrapolates: from 2 to 6 at 1.5 gives 8.
Vector3 Vector3Ex::LerpNotClamped(Vector3 from, Vector3 to, float tNotClamped) {
  float x = from.x + (to.x - from.x) * tNotClamped;
  float y = from.y + (to.y - from.y) * tNotClamped;
  float z = from.z + (to.z - from.z) * tNotClamped;
  return {x, y, z};
}

Vector3 Vector3Ex::LeftHandCross(Vector3 a, Vector3 b) {
  Vector3 c = Vector3::Cross(a, b);
  return {c.x, c.y, -c.z};
}

Vector3 Vector3Ex::GetReverseHandedVector(Vector3 vector) {
  return {vector.x, vector.y, -vector.z};
}

// A point on the line gives true, and reversing perpendicularAxis swaps the sides.
bool Vector3Ex::IsRight(Vector3 s, Vector3 e, Vector3 p, Vector3 perpendicularAxis) {
  Vector3 c = Vector3::Cross(e - s, p - s);
  return Vector3::Dot(c, perpendicularAxis) >= 0.0f;
}

float Vector3Ex::PointToLineDistance(Vector3 point, Vector3 lineStart, Vector3 lineEnd) {
  Vector3 v = point - lineStart;
  Vector3 w = lineEnd - lineStart;
  float dist = VQPhysics::FloatMath::Sqrt(Vector3::Dot(v, v));
  // Also catches a zero-length segment and a point at lineStart, whose dot product is 0, before
  // either vector is normalised.
  if (Vector3::Dot(v, w) <= 0.0f) return dist;
  if (Vector3::Dot(lineStart - lineEnd, point - lineEnd) <= 0.0f) {
    Vector3 toEnd = point - lineEnd;
    return VQPhysics::FloatMath::Sqrt(Vector3::Dot(toEnd, toEnd));
  }
  Vector3 vn = v.normalized();
  Vector3 wn = w.normalized();
  float c = Vector3::Dot(vn, wn);
  // For nearly collinear vectors rounding can leave c a little above 1; the sine is then 0, not the
  // NaN that the square root of a negative number would give.
  float sin2 = 1.0f - c * c;
  if (sin2 < 0.0f) sin2 = 0.0f;
  // Distance times sine is the perpendicular offset: for (3, 4, 0) and a segment from the origin
  // to (10, 0, 0), 5 * 0.8 = 4.
  return dist * VQPhysics::FloatMath::Sqrt(sin2);
}

}  // namespace Game::MatchUtils
