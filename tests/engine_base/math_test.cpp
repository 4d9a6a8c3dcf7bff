#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/camera.h"
#include "engine/base/mathf.h"
#include "engine/base/quaternion.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/base/vector3.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }
const float kNaN = std::numeric_limits<float>::quiet_NaN();
}  // namespace

TEST(Vector3Test, DotSumsXYFirstThenZ) {
  // (1e8 * 1 + -1e8 * 1) + 1 = 1, while 1e8 + (-1e8 + 1) would be 0 in float.
  Vector3 a{1e8f, -1e8f, 1.0f};
  Vector3 b{1.0f, 1.0f, 1.0f};
  EXPECT_EQ(Vector3::Dot(a, b), 1.0f);
  EXPECT_EQ(Vector3(3.0f, 4.0f, 12.0f).magnitude(), 13.0f);
}

TEST(Vector3Test, NormalizedHasAThreshold) {
  EXPECT_EQ(Vector3(1e-6f, 0.0f, 0.0f).normalized(), Vector3::zero());
  Vector3 n = Vector3(0.0f, 3.0f, 4.0f).normalized();
  EXPECT_EQ(Bits(n.y), Bits(3.0f / 5.0f));
  EXPECT_EQ(Bits(n.z), Bits(4.0f / 5.0f));
  EXPECT_EQ(Vector3(1.0f, -2.5f, 0.125f).ToString(), "(1.00, -2.50, 0.12)");
}

TEST(MathfTest, NaNAndSignedZero) {
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(kNaN), -1.0f);
  EXPECT_TRUE(std::isnan(Mathf::Min(kNaN, 1.0f)) == false);  // NaN < 1 is false: picks b
  EXPECT_TRUE(std::isnan(Mathf::Min(1.0f, kNaN)));
  EXPECT_EQ(Bits(Mathf::Min(0.0f, -0.0f)), Bits(-0.0f));
  EXPECT_EQ(Mathf::Clamp01(kNaN), 0.0f);
}

TEST(QuaternionTest, DefaultIsZeroAndRotationIsRightHanded) {
  EXPECT_EQ(Quaternion(), Quaternion(0, 0, 0, 0));
  Quaternion q = Quaternion::AngleAxis(90.0f, Vector3::up());
  Vector3 r = q * Vector3{1.0f, 0.0f, 0.0f};
  EXPECT_NEAR(r.x, 0.0f, 1e-6f);
  EXPECT_NEAR(r.z, -1.0f, 1e-6f);
  // Hamilton product: q*q is a half turn.
  Quaternion h = q * q;
  Vector3 r2 = h * Vector3{1.0f, 0.0f, 0.0f};
  EXPECT_NEAR(r2.x, -1.0f, 1e-6f);
}

TEST(QuaternionTest, LerpClampsAndSurvivesOpposites) {
  Quaternion a = Quaternion::identity();
  Quaternion b{0.0f, 1.0f, 0.0f, 0.0f};
  EXPECT_EQ(Quaternion::Lerp(a, b, -3.0f), a);
  EXPECT_EQ(Quaternion::Lerp(a, b, 7.0f), b);
  EXPECT_EQ(Quaternion::Lerp(a, b, kNaN), a);
  Quaternion opposite{0.0f, 0.0f, 0.0f, -1.0f};
  EXPECT_EQ(Quaternion::Lerp(a, opposite, 0.5f), Quaternion::identity());
}

TEST(RandomTest, SeedRepeatsAndStaysInRange) {
  engine::Random::InitState(42);
  float first[8];
  for (float& f : first) f = engine::Random::Range(-1.0f, 1.0f);
  engine::Random::InitState(42);
  for (float f : first) {
    float g = engine::Random::Range(-1.0f, 1.0f);
    EXPECT_EQ(Bits(f), Bits(g));
    EXPECT_GE(g, -1.0f);
    EXPECT_LE(g, 1.0f);
  }
}

TEST(CameraTest, ProjectsTheViewCentreToTheScreenCentre) {
  engine::Camera cam;
  cam.pixelWidth = 800;
  cam.pixelHeight = 600;
  Vector3 s = cam.WorldToScreenPoint({0.0f, 0.0f, 10.0f});
  EXPECT_FLOAT_EQ(s.x, 400.0f);
  EXPECT_FLOAT_EQ(s.y, 300.0f);
  EXPECT_FLOAT_EQ(s.z, 10.0f);
}

TEST(TextTest, ShortestRoundTrip) {
  EXPECT_EQ(engine::FloatToString(0.1f), "0.1");
  EXPECT_EQ(engine::FloatToString(-0.0f), "-0");
  EXPECT_EQ(engine::FloatToString(kNaN), "NaN");
  EXPECT_EQ(engine::FloatToString(-std::numeric_limits<float>::infinity()), "-Infinity");
}
