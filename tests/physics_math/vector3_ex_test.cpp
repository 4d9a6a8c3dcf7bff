// Vector3Ex against hand-computed float32 results, including NaN, signed zero and the literal 0 - x
// terms that keep +0 where a negation would give -0.
#include "physics/math/vector3_ex.h"

#include <gtest/gtest.h>

#include "tests/physics_math/float_bits.h"

namespace {

using engine::Vector3;
using Game::MatchUtils::Vector3Ex;
using physics_math_test::kInf;
using physics_math_test::kNaN;
using physics_math_test::SameFloat;
using physics_math_test::SameVector;

TEST(Vector3ExTest, ConstantsAndPredicates) {
  EXPECT_TRUE(SameVector({0.0f, -1.0f, 0.0f}, Vector3Ex::down));
  EXPECT_TRUE(SameVector({0.0f, 1.0f, 0.0f}, Vector3Ex::up));
  EXPECT_TRUE(SameVector({0.0f, 0.0f, 0.0f}, Vector3Ex::zero));
  // One NaN component is enough, whereas infinities are ordinary values for this predicate.
  EXPECT_TRUE(Vector3Ex::IsNaN({0.0f, kNaN, 0.0f}));
  EXPECT_FALSE(Vector3Ex::IsNaN({kInf, -kInf, 0.0f}));
  EXPECT_TRUE(Vector3Ex::IsZero({0.0f, -0.0f, 0.0f}));
  // The zero test is exact, without a tolerance: 1e-30 already counts as non-zero, and -0 passes
  // because it compares equal to 0.
  EXPECT_FALSE(Vector3Ex::IsZero({0.0f, 0.0f, 1e-30f}));
  EXPECT_FALSE(Vector3Ex::IsZero({kNaN, 0.0f, 0.0f}));
}

TEST(Vector3ExTest, ComponentWiseFunctions) {
  EXPECT_TRUE(SameVector({0.0f, 2.0f, kInf}, Vector3Ex::Abs({-0.0f, -2.0f, -kInf})));
  // Sign has no zero result here. The values match x >= 0 ? 1 : -1, where -0 passes the comparison
  // and NaN fails it.
  EXPECT_TRUE(SameVector({1.0f, -1.0f, -1.0f}, Vector3Ex::Sign({-0.0f, -3.0f, kNaN})));
  // Ties and failed comparisons take the second argument, as in a < b ? a : b: 0 against -0 gives
  // -0, and NaN against 2 gives 2. Swapping the operands would change both.
  EXPECT_TRUE(SameVector({1.0f, -0.0f, 2.0f}, Vector3Ex::Min({1.0f, 0.0f, kNaN}, {2.0f, -0.0f, 2.0f})));
  // Same rule with a > b ? a : b, so a NaN in the second argument gets through while one in the
  // first would not.
  EXPECT_TRUE(SameVector({2.0f, -0.0f, kNaN}, Vector3Ex::Max({1.0f, 0.0f, 2.0f}, {2.0f, -0.0f, kNaN})));
  // Magnitudes are compared but the signed value is returned. Equal magnitudes take the second
  // argument, so -1 against 1 gives 1 and 3 against -3 gives -3.
  EXPECT_TRUE(SameVector({1.0f, -0.5f, -3.0f}, Vector3Ex::AbsMin({-1.0f, -0.5f, 3.0f}, {1.0f, 2.0f, -3.0f})));
}

TEST(Vector3ExTest, TurnsAndMirrorsKeepPositiveZeroFromTheSubtraction) {
  EXPECT_TRUE(SameVector({3.0f, 0.0f, -1.0f}, Vector3Ex::OnGroundOrthogonal({1.0f, 2.0f, 3.0f})));
  // The turn maps (x, y, z) to (z, 0, 0 - x): z is passed on with its sign, so -0 stays -0, while
  // 0 - 0 gives +0.
  EXPECT_TRUE(SameVector({-0.0f, 0.0f, 0.0f}, Vector3Ex::OnGroundOrthogonal({0.0f, 5.0f, -0.0f})));
  EXPECT_TRUE(SameVector({0.0f, 1.0f, 0.0f}, Vector3Ex::Mirror({0.0f, 1.0f, -0.0f})));
  EXPECT_TRUE(SameVector({-1.0f, 2.0f, -3.0f}, Vector3Ex::Mirror({1.0f, 2.0f, 3.0f})));
  // This one really negates z, so +0 turns into -0, unlike Mirror above.
  EXPECT_TRUE(SameVector({1.0f, 2.0f, -0.0f}, Vector3Ex::GetReverseHandedVector({1.0f, 2.0f, 0.0f})));
  EXPECT_TRUE(SameVector({1.0f, 7.0f, 3.0f}, Vector3Ex::OnGround({1.0f, 2.0f, 3.0f}, 7.0f)));
}

TEST(Vector3ExTest, CatmullRomClampsTheFraction) {
  const Vector3 p1{0.3f, 0.0f, 1.0f}, p2{-1.7f, 2.0f, 0.5f}, p3{2.9f, -3.0f, 1.0f}, p4{4.1f, 4.0f, 1.5f};
  // The curve runs from p2 to p3, with p1 and p4 only shaping it. Hexadecimal literals name the
  // expected floats exactly, without decimal rounding.
  EXPECT_TRUE(SameVector({-0x1.580f12p-2f, 0x1.2c09f6p-3f, 0x1.39202cp-1f},
                         Vector3Ex::CatmullRomLerp(p1, p2, p3, p4, 0.37f)));
  EXPECT_TRUE(SameVector(p3, Vector3Ex::CatmullRomLerp(p1, p2, p3, p4, 1.5f)));
  EXPECT_TRUE(SameVector(p2, Vector3Ex::CatmullRomLerp(p1, p2, p3, p4, -2.0f)));
  // A NaN fraction acts as 0 and yields p2, so it does not spread into the position.
  EXPECT_TRUE(SameVector(p2, Vector3Ex::CatmullRomLerp(p1, p2, p3, p4, kNaN)));
}

TEST(Vector3ExTest, FramesAndCrossProducts) {
  // Forward +z: right is cross(fwd, up) = (-1, 0, 0).
  EXPECT_TRUE(
      SameVector({-1.0f, 2.0f, 3.0f}, Vector3Ex::RotateBasedOnFwd({0.0f, 0.0f, 1.0f}, {1.0f, 2.0f, 3.0f})));
  // The forward vector is used as given, not normalised. Right is (-0.77, 0, 0.6), so x = 1.3 *
  // -0.77 + 0.45 * 0.6 = -0.731, and y = -2.1 + 0.45 * -0.2 = -2.19.
  EXPECT_TRUE(SameVector({-0x1.7645ap-1f, -0x1.1851eap+1f, 0x1.20624ep+0f},
                         Vector3Ex::RotateBasedOnFwd({0.6f, -0.2f, 0.77f}, {1.3f, -2.1f, 0.45f})));
  EXPECT_TRUE(
      SameVector({0.0f, 0.0f, -1.0f}, Vector3Ex::LeftHandCross({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f})));
  // Only z differs in sign from the usual cross product: x = 7.5 * 2.2 - 0.48 = 16.02 and y =
  // -3.72 - 0.55 = -4.27 are unchanged, while -23.35 becomes 23.35.
  EXPECT_TRUE(SameVector({0x1.0051ecp+4f, -0x1.1147aep+2f, 0x1.75999ap+4f},
                         Vector3Ex::LeftHandCross({0.25f, 7.5f, -1.2f}, {3.1f, -0.4f, 2.2f})));
  const Vector3 s{0.0f, 0.0f, 0.0f}, e{1.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
  // Along up, (e - s) x (p - s) is -1 for this point and +1 for the next one. The expected answers
  // fit a >= 0 test, which also accepts a point on the line and rejects NaN.
  EXPECT_FALSE(Vector3Ex::IsRight(s, e, {0.0f, 0.0f, 1.0f}, up));
  EXPECT_TRUE(Vector3Ex::IsRight(s, e, {0.0f, 0.0f, -1.0f}, up));
  EXPECT_TRUE(Vector3Ex::IsRight(s, e, {2.0f, 0.0f, 0.0f}, up)) << "on the line counts as right";
  EXPECT_FALSE(Vector3Ex::IsRight(s, e, {kNaN, 0.0f, 0.0f}, up));
}

TEST(Vector3ExTest, DistancesAndInterpolation) {
  // Height is ignored: the offsets 3 and 4 give 5 although y differs by 6.
  EXPECT_TRUE(SameFloat(5.0f, Vector3Ex::HorizontalDistance({0.0f, 5.0f, 0.0f}, {3.0f, -1.0f, 4.0f})));
  EXPECT_TRUE(
      SameFloat(0x1.1bef8ep+2f, Vector3Ex::HorizontalDistance({0.25f, 7.5f, -1.2f}, {3.1f, -0.4f, 2.2f})));
  // A fraction of 2.5 runs past the second point: x = 0.25 + 2.85 * 2.5 = 7.375.
  EXPECT_TRUE(SameVector({0x1.d8p+2f, -0x1.88p+3f, 0x1.d33334p+2f},
                         Vector3Ex::LerpNotClamped({0.25f, 7.5f, -1.2f}, {3.1f, -0.4f, 2.2f}, 2.5f)));
}

// The distance is to the segment, not to the infinite line, so the cases cover the inside, both
// ends and a segment without length.
TEST(Vector3ExTest, PointToLineDistance) {
  const Vector3 a{0.0f, 0.0f, 0.0f}, b{1.0f, 0.0f, 0.0f};
  EXPECT_TRUE(SameFloat(1.0f, Vector3Ex::PointToLineDistance({0.5f, 0.0f, 1.0f}, a, b)));
  EXPECT_TRUE(SameFloat(5.0f, Vector3Ex::PointToLineDistance({-3.0f, 0.0f, 4.0f}, a, b)))
      << "before the start";
  // The nearest point is the end (0, 0, 1), at an offset of (3, 0, 3), hence sqrt(18), about
  // 4.243.
  EXPECT_TRUE(SameFloat(0x1.0f876cp+2f, Vector3Ex::PointToLineDistance(
                                            {3.0f, 0.0f, 4.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f})))
      << "beyond the end: the distance to the end";
  EXPECT_TRUE(SameFloat(0x1.d81d9ep-1f, Vector3Ex::PointToLineDistance(
                                            {0.3f, 0.2f, 0.9f}, {-0.4f, 0.0f, 0.1f}, {1.1f, 0.5f, -0.2f})));
  EXPECT_TRUE(SameFloat(5.0f, Vector3Ex::PointToLineDistance({3.0f, 4.0f, 0.0f}, a, a)))
      << "zero-length segment";
  // A point on the segment where rounding makes the cosine exceed 1: the distance is 0, not NaN.
  EXPECT_TRUE(
      SameFloat(0.0f, Vector3Ex::PointToLineDistance({0x1.3c523ep-5f, 0x1.44c5c6p+0f, 0x1.beb796p-3f}, a,
                                                     {0x1.5273dp-4f, 0x1.5b7eb6p+1f, 0x1.ddf8a8p-2f})));
  // A second point of this kind, on a segment that runs towards -x and -z.
  EXPECT_TRUE(
      SameFloat(0.0f, Vector3Ex::PointToLineDistance({-0x1.755c62p-2f, 0x1.dd48bap-4f, -0x1.297d2ep-3f}, a,
                                                     {-0x1.2be9a8p+1f, 0x1.7f645ap-1f, -0x1.ddeed6p-1f})));
}

// The expected value comes from the camera itself, so this checks the forwarding and no particular
// projection numbers.
TEST(Vector3ExTest, WorldToScreenPointIsTheCamerasProjection) {
  engine::Camera camera;
  camera.position = {1.0f, 2.0f, -10.0f};
  const Vector3 world{0.5f, 1.0f, 3.0f};
  EXPECT_TRUE(SameVector(camera.WorldToScreenPoint(world), Vector3Ex::WorldToScreenPoint(camera, world)));
}

}  // namespace
