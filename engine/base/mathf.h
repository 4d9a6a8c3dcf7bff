// Scalar helpers of the engine's math, with fixed behaviour on NaN and signed zero:
// Min/Max pick by a plain comparison (so they are not std::min/std::max/fminf), Sign maps
// NaN to -1. Header only; no state.
#pragma once

#include <cmath>

namespace engine {

struct Mathf {
  static constexpr float PI = 3.14159274f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;

  // 1 for x >= 0 (including -0), -1 otherwise (including NaN).
  static float Sign(float x) { return x >= 0.0f ? 1.0f : -1.0f; }
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static int Min(int a, int b) { return a < b ? a : b; }
  static int Max(int a, int b) { return a > b ? a : b; }
  static float Abs(float x) { return std::fabs(x); }
  static float Sqrt(float x) { return std::sqrt(x); }
  static float Clamp(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
  }
  // NaN counts as 0, so an interpolation by NaN stays at its start.
  static float Clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;
    if (v > 1.0f) return 1.0f;
    return v;
  }
};

}  // namespace engine
