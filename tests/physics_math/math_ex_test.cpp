// MathEx against hand-computed float32 results (each product and sum rounded on its own), with the
// NaN, signed-zero and infinity behaviour of the plain-comparison Min/Max and the clamps.
#include "physics/math/math_ex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/random.h"
#include "physics/containers/physics_errors.h"
#include "tests/physics_math/float_bits.h"

namespace {

using Game::MatchUtils::MathEx;
using physics_math_test::kInf;
using physics_math_test::kNaN;
using physics_math_test::SameFloat;

// Compares MathEx results with fixed expected values, mostly bit for bit, so a changed order of
// operations or a fused multiply-add can fail a test even when the result is numerically close.
// Rows of name, computed value and expected value go to one checker that reports failures by name.
// Integer results, exceptions and root lists are checked directly. Many rows feed NaN, infinities,
// signed zeros or empty ranges, because the result there depends on which way a comparison is
// written.
struct FloatCase {
  const char* what;
  float actual;
  float expected;
};

// The function under test has already run when a row is built; this only compares. Failures do not
// stop the loop, so one run reports every wrong row.
void ExpectAll(const std::vector<FloatCase>& cases) {
  for (const FloatCase& c : cases) EXPECT_TRUE(SameFloat(c.expected, c.actual)) << c.what;
}

// The arguments are source start, source end, target start, target end and value. The position in
// the source is clamped to 0..1 before it is applied: 5 in 0..10 is 0.5 and gives 100 + 0.5 * 100
// = 150, while 12 stops at 200. An empty source range and a NaN value both give the target start.
TEST(MathExTest, MapFromRangeToRange) {
  ExpectAll({
      {"middle", MathEx::MapFromRangeToRange(0.0f, 10.0f, 100.0f, 200.0f, 5.0f), 150.0f},
      {"below", MathEx::MapFromRangeToRange(0.0f, 10.0f, 100.0f, 200.0f, -3.0f), 100.0f},
      {"above", MathEx::MapFromRangeToRange(0.0f, 10.0f, 100.0f, 200.0f, 12.0f), 200.0f},
      {"empty source", MathEx::MapFromRangeToRange(3.0f, 3.0f, 100.0f, 200.0f, 7.0f), 100.0f},
      {"NaN value", MathEx::MapFromRangeToRange(0.0f, 10.0f, 100.0f, 200.0f, kNaN), 100.0f},
      {"infinite value", MathEx::MapFromRangeToRange(0.0f, 10.0f, 100.0f, 200.0f, kInf), 200.0f},
      {"minus infinite value", MathEx::MapFromRangeToRange(0.0f, 10.0f, 100.0f, 200.0f, -kInf), 100.0f},
      {"infinite source", MathEx::MapFromRangeToRange(0.0f, kInf, 100.0f, 200.0f, 5.0f), 100.0f},
      {"third", MathEx::MapFromRangeToRange(0.0f, 3.0f, 0.0f, 1.0f, 1.0f), 0x1.555556p-2f},
      {"rounded", MathEx::MapFromRangeToRange(0.1f, 0.7f, -2.0f, 5.0f, 0.35f), 0x1.d55558p-1f},
  });
}

// The difference is brought to the nearer way round: 10 - 350 is -340, and a full turn added makes
// 20; 350 - 10 is 340 and becomes -20.
TEST(MathExTest, SubstractAngleTakesTheNearestTurn) {
  ExpectAll({
      {"10-350", MathEx::SubstractAngle(10.0f, 350.0f), 20.0f},
      {"350-10", MathEx::SubstractAngle(350.0f, 10.0f), -20.0f},
      {"30-10", MathEx::SubstractAngle(30.0f, 10.0f), 20.0f},
      {"0.1-359.9", MathEx::SubstractAngle(0.1f, 359.9f), 0x1.99ap-3f},
  });
}

// The range applies to the floored value. 2147483647.5 floors to the largest int and is kept,
// whereas -2147483648.5 floors to one below the smallest and falls out. The smallest int is thus
// both a valid result and the out-of-range marker, and a caller cannot tell them apart.
TEST(MathExTest, FloorToIntMapsEverythingOutsideTheRangeToIntMin) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const std::vector<std::pair<double, std::int32_t>> cases = {{2.5, 2},
                                                              {-2.5, -3},
                                                              {-0.0, 0},
                                                              {2147483647.5, 2147483647},
                                                              {-2147483648.0, kMin},
                                                              {2147483648.0, kMin},
                                                              {-2147483648.5, kMin},
                                                              {1e300, kMin},
                                                              {static_cast<double>(kInf), kMin},
                                                              {-static_cast<double>(kInf), kMin},
                                                              {static_cast<double>(kNaN), kMin}};
  for (auto [in, out] : cases) EXPECT_EQ(MathEx::FloorToInt(in), out) << in;
}

// A comparison with NaN is false, and a false comparison picks the second argument, as does a tie.
// Min(NaN,1) is therefore 1 but Min(1,NaN) is NaN, and with two zeros the second one's sign is
// returned. The three-argument forms apply this from left to right: Max(1,NaN,2) first gives NaN,
// then 2. AbsMin compares magnitudes but returns the signed value. Swapping arguments at a call
// can change results.
TEST(MathExTest, MinMaxPickByPlainComparison) {
  ExpectAll({
      {"Min(NaN,1)", MathEx::Min(kNaN, 1.0f), 1.0f},
      {"Min(1,NaN)", MathEx::Min(1.0f, kNaN), kNaN},
      {"Min(+0,-0)", MathEx::Min(0.0f, -0.0f), -0.0f},
      {"Min(-0,+0)", MathEx::Min(-0.0f, 0.0f), 0.0f},
      {"Max(+0,-0)", MathEx::Max(0.0f, -0.0f), -0.0f},
      {"Max(-0,+0)", MathEx::Max(-0.0f, 0.0f), 0.0f},
      {"Max(NaN,1)", MathEx::Max(kNaN, 1.0f), 1.0f},
      {"Max(1,-inf)", MathEx::Max(1.0f, -kInf), 1.0f},
      {"Min3", MathEx::Min(3.0f, 1.0f, 2.0f), 1.0f},
      {"Min3 c", MathEx::Min(3.0f, 4.0f, -2.0f), -2.0f},
      {"Min3 NaN first", MathEx::Min(kNaN, 4.0f, 2.0f), 2.0f},
      {"Min3 NaN last", MathEx::Min(1.0f, 4.0f, kNaN), kNaN},
      {"Max3", MathEx::Max(3.0f, 1.0f, 2.0f), 3.0f},
      {"Max3 b", MathEx::Max(1.0f, 5.0f, 2.0f), 5.0f},
      {"Max3 NaN middle", MathEx::Max(1.0f, kNaN, 2.0f), 2.0f},
      {"AbsMin", MathEx::AbsMin(-2.0f, 1.0f), 1.0f},
      {"AbsMin tie gives b", MathEx::AbsMin(-1.0f, 1.0f), 1.0f},
      {"AbsMin NaN a", MathEx::AbsMin(kNaN, 1.0f), 1.0f},
      {"AbsMin3 a", MathEx::AbsMin(-0.5f, 1.0f, 2.0f), -0.5f},
      {"AbsMin3 c", MathEx::AbsMin(-0.5f, 1.0f, 0.25f), 0.25f},
      {"AbsMin3 b", MathEx::AbsMin(3.0f, -1.0f, 2.0f), -1.0f},
  });
  EXPECT_EQ(MathEx::Min(0.5, -0.5), -0.5);
  EXPECT_EQ(MathEx::Max(std::int32_t{-3}, std::int32_t{2}), 2);
  // 2^40 does not fit in 32 bits, so these two lines show that the 64-bit overload does not narrow
  // its arguments.
  EXPECT_EQ(MathEx::Min(std::int64_t{1} << 40, std::int64_t{5}), 5);
  EXPECT_EQ(MathEx::Max(std::int64_t{1} << 40, std::int64_t{5}), std::int64_t{1} << 40);
}

// The arguments are first term, step and number of terms: 5, -2, 4 means 5 + 3 + 1 - 1 = 8. No
// terms give 0.
TEST(MathExTest, ArithmeticSumIsExactOrAnError) {
  EXPECT_EQ(MathEx::ArithmeticSum(1, 1, 10), 55);
  EXPECT_EQ(MathEx::ArithmeticSum(5, -2, 4), 8);
  EXPECT_EQ(MathEx::ArithmeticSum(1, 1, 0), 0);
  // n * (n - 1) exceeds 32 bits although the sum does not.
  EXPECT_EQ(MathEx::ArithmeticSum(0, 1, 65536), 2147450880);
  // Here the sum itself, 2449965000, is above the int maximum, so an exception replaces a wrapped
  // result. The next line goes past the minimum instead.
  EXPECT_THROW(MathEx::ArithmeticSum(0, 1, 70000), VQPhysics::ArithmeticOverflowError);
  EXPECT_THROW(MathEx::ArithmeticSum(std::numeric_limits<std::int32_t>::min(), -1, 2), std::logic_error);
}

TEST(MathExTest, SwapExchangesBothValues) {
  float a = 1.0f, b = 2.0f;
  MathEx::Swap(a, b);
  EXPECT_EQ(a, 2.0f);
  EXPECT_EQ(b, 1.0f);
}

// The segment runs from p2 at t = 0 to p3 at t = 1; p1 and p4 only shape it. Neither function
// clamps t, so values outside 0..1 continue the same cubic, and a caller that wants to stay on the
// segment must limit t itself.
TEST(MathExTest, CatmullRomSegmentAndDerivative) {
  const float p1 = 0.3f, p2 = -1.7f, p3 = 2.9f, p4 = 4.1f;
  ExpectAll({
      {"t=0", MathEx::CatmullRomLerp(p1, p2, p3, p4, 0.0f), p2},
      {"t=1", MathEx::CatmullRomLerp(p1, p2, p3, p4, 1.0f), p3},
      {"t=0.37", MathEx::CatmullRomLerp(p1, p2, p3, p4, 0.37f), -0x1.580f12p-2f},
      {"t=1.5 unclamped", MathEx::CatmullRomLerp(p1, p2, p3, p4, 1.5f), 0x1.066666p+1f},
      {"t=-0.5 unclamped", MathEx::CatmullRomLerp(p1, p2, p3, p4, -0.5f), 0x1.66667p-2f},
      {"line midpoint", MathEx::CatmullRomLerp(0.0f, 1.0f, 2.0f, 3.0f, 0.5f), 1.5f},
      {"d t=0.37", MathEx::CatmullRomLerpDerivative(p1, p2, p3, p4, 0.37f), 0x1.58dd3p+2f},
      {"d t=1.5", MathEx::CatmullRomLerpDerivative(p1, p2, p3, p4, 1.5f), -0x1.e33338p+2f},
      {"d t=-0.5", MathEx::CatmullRomLerpDerivative(p1, p2, p3, p4, -0.5f), -0x1.580002p+3f},
      {"d of a straight run is 1", MathEx::CatmullRomLerpDerivative(0.0f, 1.0f, 2.0f, 3.0f, 2.0f), 1.0f},
      {"d of a flat run is 0", MathEx::CatmullRomLerpDerivative(1.0f, 1.0f, 1.0f, 1.0f, 0.5f), 0.0f},
      {"d t=0, (p3 - p1) / 2 rounded twice", MathEx::CatmullRomLerpDerivative(p1, p2, p3, p4, 0.0f),
       0x1.4ccccep+0f},
  });
}

// Finds the t at which the curve reaches a value; the last two arguments are that value and the
// starting guess. On the line through 0, 1, 2, 3 the value 1.25 lies a quarter of the way from 1
// to 2, so t is 0.25, and a guess of 9 reaches the same answer. A NaN step is clamped to 0, so a
// NaN target yields 0 and not NaN.
TEST(MathExTest, CatmullRomInverseLerpTakesSevenClampedNewtonSteps) {
  ExpectAll({
      {"line", MathEx::CatmullRomInverseLerp(0.0f, 1.0f, 2.0f, 3.0f, 1.25f, 0.0f), 0x1p-2f},
      {"curve", MathEx::CatmullRomInverseLerp(0.3f, -1.7f, 2.9f, 4.1f, 0.5f, 0.3f), 0x1.08bbe2p-1f},
      {"guess outside is clamped", MathEx::CatmullRomInverseLerp(0.0f, 1.0f, 2.0f, 3.0f, 1.25f, 9.0f),
       0x1p-2f},
      // A flat curve: zero derivative. +inf steps to 1, -inf to 0, 0/0 (NaN) to 0.
      {"flat, above", MathEx::CatmullRomInverseLerp(1.0f, 1.0f, 1.0f, 1.0f, 2.0f, 0.5f), 1.0f},
      {"flat, below", MathEx::CatmullRomInverseLerp(1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.5f), 0.0f},
      {"flat, on it", MathEx::CatmullRomInverseLerp(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f), 0.0f},
      {"NaN target", MathEx::CatmullRomInverseLerp(0.0f, 1.0f, 2.0f, 3.0f, kNaN, 0.5f), 0.0f},
  });
}

// The value comes last, after the two ends, and the result is clamped: 15 in 10..20 gives 0.5 and
// 25 gives 1. Empty and reversed ranges both give 0, so no division by zero or negative width
// takes place.
TEST(MathExTest, IntegerInverseLerpNeverOverflows) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  ExpectAll({
      {"middle", MathEx::InverseLerp(10, 20, 15), 0.5f},
      {"at a", MathEx::InverseLerp(10, 20, 10), 0.0f},
      {"beyond b", MathEx::InverseLerp(10, 20, 25), 1.0f},
      {"third", MathEx::InverseLerp(0, 3, 1), 0x1.555556p-2f},
      {"empty range", MathEx::InverseLerp(5, 5, 5), 0.0f},
      {"reversed range", MathEx::InverseLerp(20, 10, 15), 0.0f},
      // b - a and t - a exceed the signed range: taken exactly, 2^63 / 2^64 (rounded) = 0.5.
      {"full range", MathEx::InverseLerp(kMin, kMax, 0), 0.5f},
  });
}

TEST(MathExTest, SignsAndSmoothstep) {
  // Only a value below zero gives -1. Both zeros and NaN fail that comparison and give 1.
  const std::vector<std::pair<float, int>> zeroPositive = {
      {-1.0f, -1}, {-0.0f, 1}, {0.0f, 1}, {kNaN, 1}, {-kInf, -1}};
  for (auto [in, out] : zeroPositive) EXPECT_EQ(MathEx::SignZeroPositive(in), out) << in;
  // Here either zero gives 0. NaN is neither equal to zero nor below it, so it again ends up as 1.
  const std::vector<std::pair<float, int>> withZero = {
      {0.0f, 0}, {-0.0f, 0}, {-2.0f, -1}, {3.0f, 1}, {kNaN, 1}};
  for (auto [in, out] : withZero) EXPECT_EQ(MathEx::SignWithZero(in), out) << in;
  // Hermite clamps its input to 0..1 and then takes t * t * (3 - 2t): 0.25 gives 0.0625 * 2.5 =
  // 0.15625. PingPong repeats with period 1, rising to 1 at 0.5 and falling back to 0, so 0.25,
  // 0.75, 1.25 and -0.25 all give 0.5.
  ExpectAll({
      {"Hermite(0.5)", MathEx::Hermite(0.5f), 0.5f},
      {"Hermite(2)", MathEx::Hermite(2.0f), 1.0f},
      {"Hermite(-1)", MathEx::Hermite(-1.0f), 0.0f},
      {"Hermite(0.25)", MathEx::Hermite(0.25f), 0.15625f},
      {"Hermite(NaN)", MathEx::Hermite(kNaN), 0.0f},
      {"Hermite(inf)", MathEx::Hermite(kInf), 1.0f},
      {"Hermite(-inf)", MathEx::Hermite(-kInf), 0.0f},
      {"PingPong(inf)", MathEx::PingPong(kInf), kNaN},
      {"SubstractAngle(inf, 0)", MathEx::SubstractAngle(kInf, 0.0f), kInf},
      {"AbsMin(inf, -inf)", MathEx::AbsMin(kInf, -kInf), -kInf},
      {"PingPong(0.25)", MathEx::PingPong(0.25f), 0.5f},
      {"PingPong(1.25)", MathEx::PingPong(1.25f), 0.5f},
      {"PingPong(0.5)", MathEx::PingPong(0.5f), 1.0f},
      {"PingPong(0.75)", MathEx::PingPong(0.75f), 0.5f},
      {"PingPong(-0.25)", MathEx::PingPong(-0.25f), 0.5f},
      {"PingPong(2)", MathEx::PingPong(2.0f), 0.0f},
  });
}

TEST(MathExTest, AvgSumsInIndexOrder) {
  // C++ has no arrays of length zero, so the empty case is a span of length 0 over a one-element
  // array. The result is 0, not the NaN that 0 / 0 would give.
  const float none[1] = {0.0f};
  const float ints[] = {1.0f, 2.0f, 4.0f};
  // Float addition is not associative, so adding these in another order may change the last bit
  // and fail the exact comparison.
  const float tenths[] = {0.1f, 0.2f, 0.3f};
  ExpectAll({
      {"empty", MathEx::Avg(std::span<const float>(none, 0)), 0.0f},
      {"ints", MathEx::Avg(ints), 0x1.2aaaaap+1f},
      {"tenths", MathEx::Avg(tenths), 0x1.99999ap-3f},
  });
}

// Keeps the order in which the roots were stored. Comparing the vectors uses ==, so the sign of a
// zero root is not checked by tests built on this.
std::vector<float> Roots(const MathEx::NullPoints& points) {
  std::vector<float> out;
  for (float r : points.nullPts) out.push_back(r);
  return out;
}

// Roots of a*x^2 + b*x + c, with the one using the added square root first. For 2, -1, -1 the
// discriminant is 9, giving (1 + 3) / 4 = 1 and then (1 - 3) / 4 = -0.5. A double root is listed
// twice. With a = 0 the equation is solved as a line, and a constant has no roots, even when it is
// 0 everywhere. A NaN coefficient gives an empty list instead of NaN roots.
TEST(MathExTest, ParabolaRootsInTheOrderFound) {
  struct Case {
    float a, b, c;
    std::vector<float> roots;
  };
  const std::vector<Case> cases = {
      {1.0f, -3.0f, 2.0f, {2.0f, 1.0f}},
      {1.0f, 2.0f, 1.0f, {-1.0f, -1.0f}},
      {1.0f, 0.0f, 1.0f, {}},
      {0.0f, 2.0f, -4.0f, {2.0f}},
      {2.0f, -1.0f, -1.0f, {1.0f, -0.5f}},
      {0.0f, 0.0f, 5.0f, {}},
      {0.0f, 0.0f, 0.0f, {}},
      {kNaN, 1.0f, 1.0f, {}},
      {1.0f, kNaN, 1.0f, {}},
      {0.0f, kNaN, 1.0f, {}},
      {0.0f, 1.0f, kNaN, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Roots(MathEx::FindParabolaNullPoints(c.a, c.b, c.c)), c.roots)
        << c.a << " " << c.b << " " << c.c;
    MathEx::NullPoints reused;
    // The member form must discard what the object already holds; a leftover 99 would show up in
    // the comparison.
    reused.nullPts.Add(99.0f);
    reused.FindParabolaNullPoints(c.a, c.b, c.c);
    EXPECT_EQ(Roots(reused), c.roots) << "member form " << c.a << " " << c.b << " " << c.c;
  }
  // The shared static object stays empty: neither form writes its results there.
  EXPECT_EQ(MathEx::nullPoints.nullPts.Count(), 0);
}

// Min and Max return 0 when there are no roots, which looks the same as a real root at 0, so
// callers have to check the count. The filters return new objects and keep the stored order.
TEST(MathExTest, NullPointsSelections) {
  MathEx::NullPoints none;
  EXPECT_EQ(none.Min(), 0.0f);
  EXPECT_EQ(none.Max(), 0.0f);
  MathEx::NullPoints one = MathEx::FindParabolaNullPoints(0.0f, 2.0f, -4.0f);
  EXPECT_EQ(one.Min(), 2.0f);
  EXPECT_EQ(one.Max(), 2.0f);
  // Stored as 1, -0.5, largest first, so Min and Max must pick by value and not by position.
  MathEx::NullPoints two = MathEx::FindParabolaNullPoints(2.0f, -1.0f, -1.0f);
  EXPECT_EQ(two.Min(), -0.5f);
  EXPECT_EQ(two.Max(), 1.0f);
  EXPECT_EQ(Roots(two.onlyPositive()), (std::vector<float>{1.0f}));

  MathEx::NullPoints three;
  for (float r : {0.5f, -0.0f, -2.0f}) three.nullPts.Add(r);
  EXPECT_EQ(three.Min(), 0.0f) << "three roots count as none";
  // -0.0 passes the filter, so the test is "not below zero" and not "above zero".
  EXPECT_EQ(Roots(three.onlyPositive()), (std::vector<float>{0.5f, -0.0f}));
  // Clamp selects and does not move values: 0.5 is dropped, not pulled down to 0. Both bounds are
  // inclusive, and a lower bound above the upper one selects nothing.
  EXPECT_EQ(Roots(three.Clamp(-2.0f, 0.0f)), (std::vector<float>{-0.0f, -2.0f}));
  EXPECT_EQ(Roots(three.Clamp(1.0f, 0.0f)), (std::vector<float>{}));
  EXPECT_EQ(Roots(three), (std::vector<float>{0.5f, -0.0f, -2.0f})) << "selections leave the source alone";
}

TEST(MathExTest, RangeInterpolatesAndDrawsWithinItself) {
  MathEx::Range empty;
  EXPECT_EQ(empty.min, 0.0f);
  EXPECT_EQ(empty.max, 0.0f);
  // A default range has zero width, and the result is 0 instead of a division by zero.
  EXPECT_EQ(empty.InverseLerp(3.0f), 0.0f);

  MathEx::Range r;
  r.min = 2.0f;
  r.max = 6.0f;
  // With 2..6, Lerp(1.5) gives 2 + 1.5 * 4 = 8, outside the range, while InverseLerp stops at 0
  // and 1. The two are therefore inverses only for values within the range.
  ExpectAll({
      {"avg", r.avg(), 4.0f},
      {"Lerp unclamped", r.Lerp(1.5f), 8.0f},
      {"InverseLerp", r.InverseLerp(3.0f), 0.25f},
      {"InverseLerp above", r.InverseLerp(9.0f), 1.0f},
      {"InverseLerp below", r.InverseLerp(-9.0f), 0.0f},
  });
  MathEx::Range copy = r.Clone();
  EXPECT_EQ(copy.min, 2.0f);
  EXPECT_EQ(copy.max, 6.0f);

  // Range::Random draws from the global engine::Random sequence, so the seed is set here to make
  // the run repeatable.
  engine::Random::InitState(7);
  std::vector<float> first;
  for (int i = 0; i < 50; ++i) {
    float v = r.Random();
    EXPECT_GE(v, 2.0f);
    EXPECT_LE(v, 6.0f);
    first.push_back(v);
  }
  // The same seed must give the same 50 values again. Another draw from the global generator
  // between seeding and the loop would shift the sequence and break this.
  engine::Random::InitState(7);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(r.Random(), first[static_cast<size_t>(i)]);
}

}  // namespace
