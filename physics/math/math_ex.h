// MathEx: the engine's scalar utilities (mappings between ranges, angle differences, the Min/Max
// that pick by a plain comparison, Catmull-Rom segments and their inverse, parabola roots) with the
// nested Range, NullPoints and QuadraticRoots. Every formula is evaluated in single precision in the
// order written, each product and sum rounded on its own; nothing here allocates except the members
// that return a new NullPoints.
#pragma once

#include <cstdint>
#include <span>

#include "physics/containers/better_list.h"

namespace Game::MatchUtils {

class MathEx {
 public:
  // An interval from scene data or code; min need not be below max.
  class Range {
   public:
    float max = 0.0f;
    float min = 0.0f;

    // (min + max) * 0.5
    float avg() const;
    // min + (max - min) * value, value not clamped.
    float Lerp(float value) const;
    // Where value lies between min and max, clamped to [0, 1]; 0 when the interval is empty.
    float InverseLerp(float value) const;
    // Uniform between min and max, from the engine's random source.
    float Random() const;
    Range Clone() const;
  };

  // The real roots of a quadratic, in the order found.
  class NullPoints {
   public:
    BetterList<float> nullPts;

    // The roots that are >= 0, in order.
    NullPoints onlyPositive() const;
    // The smaller of exactly two roots, the one root of a single-root list, 0 otherwise.
    float Min() const;
    float Max() const;
    // Empties the list and fills it with the real roots of a*x^2 + b*x + c.
    void FindParabolaNullPoints(float a, float b, float c);
    // The roots r with min <= r <= max, in order.
    NullPoints Clamp(float min, float max) const;
  };

  // A plain record; nothing in the engine fills or reads it.
  struct QuadraticRoots {
    float minusRoot = 0.0f;
    float plusRoot = 0.0f;
    bool foundRealRoots = false;
  };

  // Created empty at start-up; nothing in the engine reads it.
  static NullPoints nullPoints;

  static float MapFromRangeToRange(float fromRangeFrom, float fromRangeTo, float toRangeFrom, float toRangeTo,
                                   float value);
  // angle1 - angle2 in degrees, brought into the nearest turn.
  static float SubstractAngle(float angle1, float angle2);
  // Largest integer not above val. Values outside the 32-bit range (+Infinity included) and NaN give
  // -2147483648, the integer-indefinite value of the x86-64 conversion.
  static std::int32_t FloorToInt(double val);
  static float AbsMin(float a, float b);
  static float AbsMin(float a, float b, float c);

  // a < b ? a : b and a > b ? a : b: on NaN and signed zero these differ from the standard library's min, max and fminf.
  static float Min(float a, float b) { return a < b ? a : b; }
  static double Min(double a, double b) { return a < b ? a : b; }
  static std::int32_t Min(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
  static std::int64_t Min(std::int64_t a, std::int64_t b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static double Max(double a, double b) { return a > b ? a : b; }
  static std::int32_t Max(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
  static std::int64_t Max(std::int64_t a, std::int64_t b) { return a > b ? a : b; }
  static float Min(float a, float b, float c) { return (a < b) ? (a < c ? a : c) : (b < c ? b : c); }
  static float Max(float a, float b, float c) { return (a > b) ? (a > c ? a : c) : (b > c ? b : c); }

  // Sum of the first n terms of a, a + d, a + 2d, ...: (n * (d * (n - 1) + a * 2)) / 2. Computed
  // exactly; a sum outside the 32-bit range raises ArithmeticOverflowError.
  static std::int32_t ArithmeticSum(std::int32_t a, std::int32_t d, std::int32_t n);
  static void Swap(float& a, float& b);

  // The Catmull-Rom segment between p2 (t = 0) and p3 (t = 1); t not clamped.
  static float CatmullRomLerp(float p1, float p2, float p3, float p4, float t);
  static float CatmullRomLerpDerivative(float p1, float p2, float p3, float p4, float t);
  // Seven clamped Newton steps from `guess` towards the t at which CatmullRomLerp reaches
  // searchedValue; the result lies in [0, 1] (a NaN step gives 0).
  static float CatmullRomInverseLerp(float p1, float p2, float p3, float p4, float searchedValue,
                                     float guess);
  // Where t lies between a and b, clamped to [0, 1]; the differences are taken without overflow.
  static float InverseLerp(std::int64_t a, std::int64_t b, std::int64_t t);
  // -1 below 0, else 1 (NaN gives 1).
  static std::int32_t SignZeroPositive(float value);
  // 0 at 0, -1 below, 1 above (NaN gives 1).
  static std::int32_t SignWithZero(float value);
  // Smoothstep of moveTime clamped to [0, 1]: (t*t) * (3 - (t + t)).
  static float Hermite(float moveTime);
  // Triangle wave of period 1: 2f for a fractional part f <= 0.5, 2(1 - f) above.
  static float PingPong(float val);
  // Sum in index order divided by the count; 0 for no values.
  static float Avg(std::span<const float> avg);
  static NullPoints FindParabolaNullPoints(float a, float b, float c);
};

}  // namespace Game::MatchUtils

namespace VQPhysics {
using Game::MatchUtils::MathEx;
}  // namespace VQPhysics
