// The out-of-line transcendental wrappers agree with the C library's single-precision functions at
// run time, including where a compile-time fold would give the correctly rounded value instead.
#include "physics/math/float_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/physics_math/float_bits.h"

namespace {

using physics_math_test::SameFloat;
using VQPhysics::FloatMath;

// Read through a volatile so that the library call below happens at run time too.
float RunTime(float v) {
  volatile float x = v;
  return x;
}

TEST(FloatMathTest, WrappersAreTheLibraryFunctions) {
  const std::vector<float> inputs = {0.0f, -0.0f, 0.5f, 1.0f, -2.75f, 3.14159274f, 100.0f, 1e-3f, 12345.678f};
  for (float v : inputs) {
    EXPECT_TRUE(SameFloat(::sinf(RunTime(v)), FloatMath::Sin(v))) << v;
    EXPECT_TRUE(SameFloat(::cosf(RunTime(v)), FloatMath::Cos(v))) << v;
    EXPECT_TRUE(SameFloat(::powf(2.7182817f, RunTime(v)), FloatMath::Pow(2.7182817f, v))) << v;
    EXPECT_TRUE(SameFloat(::floorf(RunTime(v)), FloatMath::Floor(v))) << v;
  }
  EXPECT_TRUE(SameFloat(3.0f, FloatMath::Sqrt(9.0f)));
  EXPECT_TRUE(std::isnan(FloatMath::Sqrt(-1.0f)));
  EXPECT_EQ(FloatMath::Sqrt(2.0), std::sqrt(2.0));
  EXPECT_TRUE(SameFloat(0x1p+0f, FloatMath::Pow(0.0f, 0.0f)));
}

}  // namespace
