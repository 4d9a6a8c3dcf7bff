// Number texts of the dumps: general format, up to 7 (float) or 15 (double) significant digits,
// exponent form outside 1e-5 .. 1e7, and the words for the special values.
#include "physics/math/number_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/physics_math/float_bits.h"

namespace {

TEST(NumberTextTest, FloatGeneralFormat) {
  // 0.0f and -0.0f compare equal as floats, so only their texts tell them apart. 9.99999944e-11
  // has to round down to 9.999999 instead of carrying to 1E-10.
  const std::vector<std::pair<float, const char*>> cases = {{0.0f, "0"},
                                                            {-0.0f, "-0"},
                                                            {1.0f, "1"},
                                                            {0.1f, "0.1"},
                                                            {-2.5f, "-2.5"},
                                                            {0.4f, "0.4"},
                                                            {1.0f / 3.0f, "0.3333333"},
                                                            {1234567.0f, "1234567"},
                                                            {12345678.0f, "1.234568E+07"},
                                                            {0.0001f, "0.0001"},
                                                            {0.00001f, "1E-05"},
                                                            {9.99999944e-11f, "9.999999E-11"},
                                                            {3.14159274f, "3.141593"},
                                                            {physics_math_test::kInf, "Infinity"},
                                                            {-physics_math_test::kInf, "-Infinity"},
                                                            {physics_math_test::kNaN, "NaN"}};
  for (auto [value, text] : cases) EXPECT_EQ(VQPhysics::FloatToGeneralText(value), text);
}

TEST(NumberTextTest, DoubleGeneralFormat) {
  EXPECT_EQ(VQPhysics::DoubleToGeneralText(0.1), "0.1");
  // Widening keeps the float's own rounding error: the double is about 0.10000000149011612, and
  // fifteen digits are enough to show it, while the double literal 0.1 stays short.
  EXPECT_EQ(VQPhysics::DoubleToGeneralText(static_cast<double>(0.1f)), "0.100000001490116");
  // 1e15 has sixteen digits, one more than the precision, so it changes to exponent form with an
  // explicit plus sign.
  EXPECT_EQ(VQPhysics::DoubleToGeneralText(1e15), "1E+15");
  EXPECT_EQ(VQPhysics::DoubleToGeneralText(-1.0 / 0.0), "-Infinity");
}

}  // namespace
