/*
 * Computes the scalar helpers, nearly all of them pure functions of their arguments. The interval
 * mappings, the curve inverse and the smoothstep pass their fraction through ClampUnitFromBelow,
 * which settles NaN as 0. Both parabola entry points append through AddParabolaRoots and differ in
 * whether they refill a list or return a new one. The curve inverse evaluates the curve and its
 * derivative side by side, so their weights must change as a pair.
 */
#include "physics/math/math_ex.h"

#include <cmath>
#include <limits>

#include "engine/base/random.h"
#include "physics/containers/physics_errors.h"
#include "physics/math/float_math.h"

namespace Game::MatchUtils {

MathEx::NullPoints MathEx::nullPoints;

namespace {

// min(q, 1) when q >= 0, else 0 (so NaN gives 0).
float ClampUnitFromBelow(float q) {
  // The order of the tests matters: NaN fails q >= 0 and gives 0, whereas a test for q < 0 would
  // pass it on to Min, which returns 1 for it.
  return q >= 0.0f ? MathEx::Min(q, 1.0f) : 0.0f;
}

// Appends the real roots of a*x^2 + b*x + c to `roots`. A NaN discriminant or root is not a real
// root and is left out; a = b = 0 (a constant) has no roots to list.
void AddParabolaRoots(float a, float b, float c, BetterList<float>& roots) {
  if (a != 0.0f) {
    // For x^2 - 3x + 2 this gives a4c = -8, bb = 9, disc = 1 and q = 2, so 2 is added before 1. A
    // negative a reverses that order, and a zero discriminant adds the same root twice.
    float a4 = a * -4.0f;
    float a4c = a4 * c;
    float bb = b * b;
    float disc = a4c + bb;
    if (!(disc >= 0.0f)) return;
    float s = VQPhysics::FloatMath::Sqrt(disc);
    float q = a + a;
    float minusB = 0.0f - b;
    float plus = (minusB + s) / q;
    float minus = (minusB - s) / q;
    if (!std::isnan(plus)) roots.Add(plus);
    if (!std::isnan(minus)) roots.Add(minus);
  } else if (b != 0.0f) {
    float root = (0.0f - c) / b;
    if (!std::isnan(root)) roots.Add(root);
  }
}

}  // namespace

// ---- Range ----

float MathEx::Range::avg() const {
  float s = min + max;
  return s * 0.5f;
}

float MathEx::Range::Lerp(float value) const {
  float diff = max - min;
  return min + diff * value;
}

float MathEx::Range::InverseLerp(float value) const {
  float diff = max - min;
  // Equal ends would divide by zero. Reversed ends work: with min 10 and max 0, value 4 gives -6 /
  // -10 = 0.6.
  if (diff == 0.0f) return 0.0f;
  float q = (value - min) / diff;
  return ClampUnitFromBelow(q);
}

float MathEx::Range::Random() const {
  return engine::Random::Range(min, max);
}

MathEx::Range MathEx::Range::Clone() const {
  Range copy;
  copy.max = max;
  copy.min = min;
  return copy;
}

// ---- NullPoints ----

MathEx::NullPoints MathEx::NullPoints::onlyPositive() const {
  NullPoints result;
  for (std::int32_t i = 0; i < nullPts.size; ++i) {
    float r = nullPts.buffer.data()[i];
    if (r >= 0.0f) result.nullPts.Add(r);
  }
  return result;
}

float MathEx::NullPoints::Min() const {
  // An empty list also ends at 0, so a caller that must tell that from a root at 0 has to look at
  // nullPts.size.
  if (nullPts.size == 2) {
    float r0 = nullPts.buffer.data()[0];
    float r1 = nullPts.buffer.data()[1];
    return r0 < r1 ? r0 : r1;
  }
  if (nullPts.size == 1) return nullPts.buffer.data()[0];
  return 0.0f;
}

float MathEx::NullPoints::Max() const {
  if (nullPts.size == 2) {
    float r0 = nullPts.buffer.data()[0];
    float r1 = nullPts.buffer.data()[1];
    return r0 > r1 ? r0 : r1;
  }
  if (nullPts.size == 1) return nullPts.buffer.data()[0];
  return 0.0f;
}

void MathEx::NullPoints::FindParabolaNullPoints(float a, float b, float c) {
  // AddParabolaRoots only appends, so the roots of an earlier call have to go first.
  nullPts.Clear();
  AddParabolaRoots(a, b, c, nullPts);
}

MathEx::NullPoints MathEx::NullPoints::Clamp(float min, float max) const {
  NullPoints result;
  for (std::int32_t i = 0; i < nullPts.size; ++i) {
    float r = nullPts.buffer.data()[i];
    if (min <= r && max >= r) result.nullPts.Add(r);
  }
  return result;
}

// ---- MathEx ----

float MathEx::MapFromRangeToRange(float fromRangeFrom, float fromRangeTo, float toRangeFrom, float toRangeTo,
                                  float value) {
  float t = 0.0f;
  // With equal source ends t stays 0 and the result is toRangeFrom. Otherwise 15 in 10..20 gives t
  // = 0.5, which is 150 in 100..200.
  if (fromRangeFrom != fromRangeTo) {
    float num = value - fromRangeFrom;
    float den = fromRangeTo - fromRangeFrom;
    float q = num / den;
    t = ClampUnitFromBelow(q);
  }
  float span = toRangeTo - toRangeFrom;
  return toRangeFrom + span * t;
}

float MathEx::SubstractAngle(float angle1, float angle2) {
  // The difference is tried as it is, one turn up and one turn down, and the smallest magnitude
  // wins: 10 and 350 give -340, 20 and -700, so 20. A tie with d keeps d, so 180 and 0 give 180.
  // Just one turn is tried, so inputs several turns apart stay outside [-180, 180].
  float d = angle1 - angle2;
  float dp = (angle1 + 360.0f) - angle2;
  float dm = angle1 - (angle2 + 360.0f);
  if (std::fabs(dp) < std::fabs(dm)) return std::fabs(dp) < std::fabs(d) ? dp : d;
  return std::fabs(dm) < std::fabs(d) ? dm : d;
}

std::int32_t MathEx::FloorToInt(double val) {
  double f = std::floor(val);
  // Inside [-2^31, 2^31) the conversion is exact; everything else (NaN included) is out of range.
  if (f >= -2147483648.0 && f < 2147483648.0) return static_cast<std::int32_t>(f);
  return std::numeric_limits<std::int32_t>::min();
}

float MathEx::AbsMin(float a, float b) {
  // The sign is kept: -2 and 3 give -2. Equal magnitudes give b.
  return std::fabs(a) < std::fabs(b) ? a : b;
}

float MathEx::AbsMin(float a, float b, float c) {
  if (std::fabs(a) < std::fabs(b)) return std::fabs(a) < std::fabs(c) ? a : c;
  return std::fabs(b) < std::fabs(c) ? b : c;
}

std::int32_t MathEx::ArithmeticSum(std::int32_t a, std::int32_t d, std::int32_t n) {
  // Every intermediate fits 128 bits: |d*(n-1)| < 2^63, |n * (...)| < 2^95.
  __int128 inner = static_cast<__int128>(d) * (static_cast<__int128>(n) - 1) + static_cast<__int128>(a) * 2;
  // The product is always even, since it equals d * n * (n - 1) + 2 * a * n, so halving loses
  // nothing. For a = 1, d = 2, n = 3: inner = 6 and the sum is 9.
  __int128 sum = (static_cast<__int128>(n) * inner) / 2;
  if (sum < std::numeric_limits<std::int32_t>::min() || sum > std::numeric_limits<std::int32_t>::max()) {
    throw VQPhysics::ArithmeticOverflowError("MathEx.ArithmeticSum: the sum exceeds the 32-bit range");
  }
  return static_cast<std::int32_t>(sum);
}

void MathEx::Swap(float& a, float& b) {
  float old = a;
  a = b;
  b = old;
}

float MathEx::CatmullRomLerp(float p1, float p2, float p3, float p4, float t) {
  float a = t * t;
  float b = a * t;
  // These are twice the blending weights; the final 0.5 makes up for it. At t = 0 they are 0, 2,
  // 0, 0, which gives p2, and at t = 1 they are 0, 0, 2, 0, which gives p3.
  float w1 = ((a + a) - b) - t;
  float w2 = (b * 3.0f + a * -5.0f) + 2.0f;
  float w3 = (a * 4.0f - b * 3.0f) + t;
  float w4 = b - a;
  float sum = w2 * p2 + w1 * p1;
  sum = sum + w3 * p3;
  sum = sum + w4 * p4;
  return sum * 0.5f;
}

float MathEx::CatmullRomLerpDerivative(float p1, float p2, float p3, float p4, float t) {
  float a = t * t;
  float d1 = (t * 4.0f - a * 3.0f) - 1.0f;
  // d/dt of w2 = 3t^3 - 5t^2 + 2 is 9t^2 - 10t: with 9 the four weights sum to 0, so a flat curve has
  // a zero slope and a straight one a constant slope, which the Newton steps of the inverse rely on.
  float d2 = t * -10.0f + a * 9.0f;
  float d3 = (a * -9.0f + t * 8.0f) + 1.0f;
  // At t = 0 the slope is (p3 - p1) / 2 and at t = 1 it is (p4 - p2) / 2, so neighbouring segments
  // that share their points join smoothly.
  float d4 = a * 3.0f - (t + t);
  float sum = d1 * p1 + d2 * p2;
  sum = sum + d3 * p3;
  sum = sum + d4 * p4;
  return sum * 0.5f;
}

float MathEx::CatmullRomInverseLerp(float p1, float p2, float p3, float p4, float searchedValue,
                                    float guess) {
  float t = guess;
  // The count is fixed, with no convergence test. The first step uses the guess unclamped.
  for (int step = 0; step < 7; ++step) {
    float v = CatmullRomLerp(p1, p2, p3, p4, t);
    float dv = CatmullRomLerpDerivative(p1, p2, p3, p4, t);
    // On the straight curve 0, 1, 2, 3 with searchedValue 1.25 and guess 0.5, v = 1.5 and dv = 1,
    // so n = 0.25 at once. A zero slope gives an infinity, which the clamp turns into 0 or 1, or
    // NaN, which becomes 0.
    float n = t - (v - searchedValue) / dv;
    t = ClampUnitFromBelow(n);
  }
  return t;
}

float MathEx::InverseLerp(std::int64_t a, std::int64_t b, std::int64_t t) {
  // These two returns also cover b <= a, so the division below never sees a zero denominator.
  if (t <= a) return 0.0f;
  if (t >= b) return 1.0f;
  // Here a < t < b, so both differences are positive and below 2^64: taken in unsigned arithmetic
  // they are exact even where the signed subtraction would overflow.
  std::uint64_t num = static_cast<std::uint64_t>(t) - static_cast<std::uint64_t>(a);
  std::uint64_t den = static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
  float q = static_cast<float>(static_cast<double>(num) / static_cast<double>(den));
  return ClampUnitFromBelow(q);
}

std::int32_t MathEx::SignZeroPositive(float value) {
  return value < 0.0f ? -1 : 1;
}

std::int32_t MathEx::SignWithZero(float value) {
  // This matches -0 as well.
  if (value == 0.0f) return 0;
  return value < 0.0f ? -1 : 1;
}

float MathEx::Hermite(float moveTime) {
  float t = ClampUnitFromBelow(moveTime);
  float tt = t * t;
  float twice = t + t;
  return tt * (3.0f - twice);
}

float MathEx::PingPong(float val) {
  // Floor rounds downwards, so negative input continues the wave: -0.25 gives f = 0.75 and the
  // result 0.5.
  float f = val - VQPhysics::FloatMath::Floor(val);
  if (f <= 0.5f) return f + f;
  float back = 1.0f - f;
  return back + back;
}

float MathEx::Avg(std::span<const float> avg) {
  if (avg.empty()) return 0.0f;
  float sum = 0.0f;
  for (float v : avg) sum = sum + v;
  return sum / static_cast<float>(avg.size());
}

MathEx::NullPoints MathEx::FindParabolaNullPoints(float a, float b, float c) {
  NullPoints result;
  AddParabolaRoots(a, b, c, result.nullPts);
  return result;
}

}  // namespace Game::MatchUtils
