// Bit-exact float comparison for the math tests: two floats match when their bit patterns do, or
// when both are NaN (NaN payloads are not part of any result the engine promises).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/base/vector3.h"

namespace physics_math_test {

inline std::string Describe(float v) {
  char text[64];
  std::snprintf(text, sizeof(text), "%a (0x%08x)", static_cast<double>(v), std::bit_cast<std::uint32_t>(v));
  return text;
}

inline ::testing::AssertionResult SameFloat(float expected, float actual) {
  if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
  if (std::bit_cast<std::uint32_t>(expected) == std::bit_cast<std::uint32_t>(actual)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "expected " << Describe(expected) << ", got " << Describe(actual);
}

inline ::testing::AssertionResult SameVector(engine::Vector3 expected, engine::Vector3 actual) {
  auto x = SameFloat(expected.x, actual.x);
  auto y = SameFloat(expected.y, actual.y);
  auto z = SameFloat(expected.z, actual.z);
  if (x && y && z) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "x: " << x.message() << " y: " << y.message() << " z: " << z.message();
}

inline constexpr float kNaN = __builtin_nanf("");
inline constexpr float kInf = __builtin_inff();

}  // namespace physics_math_test
