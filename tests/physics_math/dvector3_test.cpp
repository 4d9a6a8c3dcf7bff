// DVector3: exact widening and narrowing, the normalisation without a small-length cut, the literal
// 0 - x negation, and the double text form.
#include "physics/math/dvector3.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/physics_math/float_bits.h"

namespace {

using Game::MatchUtils::DVector3;
using physics_math_test::SameVector;

// Checks the double-precision vector where rounding, signed zeros and extreme lengths matter. This
// helper compares bit patterns, because == treats -0.0 and 0.0 as equal and would hide a wrong
// sign; plain equality is used where the sign of a zero is not in question.
bool SameDouble(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

TEST(DVector3Test, WidensAndNarrowsToTheNearest) {
  DVector3 wide(engine::Vector3{0.1f, -2.5f, 1e-30f});
  EXPECT_TRUE(SameDouble(wide.x, static_cast<double>(0.1f)));
  EXPECT_TRUE(SameVector({0.1f, -2.5f, 1e-30f}, wide.toVector3()));
  // 1e-50 lies below the smallest float and narrows to 0.
  EXPECT_TRUE(SameVector({0x1.99999ap-4f, 0.0f, 0x1p+0f}, DVector3(0.1, 1e-50, 1.0 + 0x1p-25).toVector3()))
      << "0.1 rounds up to the float 0x1.99999ap-4; 1 + 2^-25 is below the half-way point";
}

TEST(DVector3Test, LengthAndNormalisation) {
  DVector3 v(3.0, 4.0, 12.0);
  EXPECT_EQ(v.sqrMagnitude(), 169.0);
  EXPECT_EQ(v.magnitude(), 13.0);
  DVector3 n = DVector3(3.0, 0.0, 4.0).normalized();
  EXPECT_TRUE(SameDouble(n.x, 3.0 / 5.0));
  EXPECT_TRUE(SameDouble(n.z, 4.0 / 5.0));
  DVector3 zero(0.0, -0.0, 0.0);
  DVector3 nz = zero.normalized();
  EXPECT_TRUE(SameDouble(nz.y, -0.0)) << "the zero vector comes back as it is";
  DVector3 tiny(0.0, 0.0, 1e-300);
  // The square of 1e-300 underflows to 0, so isZero cannot rely on the squared length.
  EXPECT_FALSE(tiny.isZero());
  EXPECT_TRUE(zero.isZero());
  // The squared length is 1e-300, still representable, so the division gives exactly 1.
  EXPECT_EQ(DVector3(0.0, 1e-150, 0.0).normalized().y, 1.0) << "no small-length cut";
  DVector3 inf = DVector3(std::numeric_limits<double>::infinity(), 1.0, 0.0).normalized();
  EXPECT_TRUE(std::isnan(inf.x)) << "inf / inf";
  EXPECT_EQ(inf.y, 0.0);
}

TEST(DVector3Test, GroundProjectionsAndOperators) {
  DVector3 v(1.0, 2.0, 3.0);
  EXPECT_EQ(v.onGround(), DVector3(1.0, 0.0, 3.0));
  // Maps (x, y, z) to (z, 0, -x), a quarter turn on the ground.
  EXPECT_EQ(v.onGroundOrthogonal(), DVector3(3.0, 0.0, -1.0));
  EXPECT_TRUE(SameDouble(DVector3(0.0, 1.0, 1.0).onGroundOrthogonal().z, 0.0)) << "0 - 0 is +0";
  EXPECT_EQ(DVector3::up(), DVector3(0.0, 1.0, 0.0));
  EXPECT_EQ(v + DVector3(1.0, 1.0, 1.0), DVector3(2.0, 3.0, 4.0));
  EXPECT_EQ(v - DVector3(1.0, 1.0, 1.0), DVector3(0.0, 1.0, 2.0));
  EXPECT_EQ(v * 2.0, DVector3(2.0, 4.0, 6.0));
  EXPECT_EQ(2.0 * v, DVector3(2.0, 4.0, 6.0));
  EXPECT_EQ(v / 2.0, DVector3(0.5, 1.0, 1.5));
  // Subtracting from 0 gives +0 for both zeros, whereas a sign flip would turn x into -0.
  DVector3 neg = -DVector3(0.0, -0.0, 1.0);
  EXPECT_TRUE(SameDouble(neg.x, 0.0));
  EXPECT_TRUE(SameDouble(neg.y, 0.0));
  EXPECT_EQ(neg.z, -1.0);
}

TEST(DVector3Test, TextUsesFifteenSignificantDigits) {
  EXPECT_EQ(DVector3(1.0, 0.1, -2.5).ToString(), "[1,0.1,-2.5]");
  // 1e15 needs sixteen digits and so switches to exponent form; the fifteen-digit number below
  // stays plain.
  EXPECT_EQ(DVector3(1.0 / 3.0, 1e15, 1e-300).ToString(), "[0.333333333333333,1E+15,1E-300]");
  EXPECT_EQ(DVector3(123456789012345.0, 0.0001, 0.00001).ToString(), "[123456789012345,0.0001,1E-05]");
}

}  // namespace
