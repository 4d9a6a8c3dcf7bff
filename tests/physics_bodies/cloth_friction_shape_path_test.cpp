// The cloth model has a short step for a body whose shape is exactly a SphereShape of finite
// positive radius and a general step that asks any shape through its virtual queries. The short
// step must give the general step's result to the last bit, for ordinary motions and for the
// signed zeros, infinities and NaNs where its shortcuts stop holding; a class derived from
// SphereShape must keep getting its own answers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "test_support.h"

namespace {

using engine::Vector3;
using physics_bodies_test::MakeBall;
using physics_bodies_test::MakeCloth;
using VQPhysics::PhysicsBody;
using VQPhysics::SphereShape;

// Answers like a sphere, but is not exactly one: the general step runs for it.
class PlainDerivedSphere : public SphereShape {};

// A thin-walled ball: 2/3 r^2 instead of 2/5 r^2, counting how often the friction model asks.
class HollowBall : public SphereShape {
 public:
  mutable int inertiaQueries = 0;
  mutable int surfaceQueries = 0;
  float MomentOfInertiaWithoutMass() const override {
    ++inertiaQueries;
    return radius * (radius * 2.0f) / 3.0f;
  }
  float GetDistanceToSurface(Vector3 hitPoint) const override {
    ++surfaceQueries;
    return SphereShape::GetDistanceToSurface(hitPoint);
  }
};

// The same bits, or NaN in both (NaN payloads are not part of the model).
::testing::AssertionResult SameOrBothNaN(float a, float e) {
  if (std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(e) ||
      (std::isnan(a) && std::isnan(e))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << std::hexfloat << "got " << a << ", expected " << e;
}

::testing::AssertionResult SameMotion(const PhysicsBody::MotionParams& a,
                                      const PhysicsBody::MotionParams& e) {
  const float av[6] = {a.velocity.x,        a.velocity.y,        a.velocity.z,
                       a.angularVelocity.x, a.angularVelocity.y, a.angularVelocity.z};
  const float ev[6] = {e.velocity.x,        e.velocity.y,        e.velocity.z,
                       e.angularVelocity.x, e.angularVelocity.y, e.angularVelocity.z};
  for (int i = 0; i < 6; ++i) {
    auto r = SameOrBothNaN(av[i], ev[i]);
    if (!r) return r << " in component " << i;
  }
  return ::testing::AssertionSuccess();
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();

struct PathCase {
  const char* name;
  Vector3 v, w;
  float radius = 0.03f;
  float dt = 1.0f / 120.0f;
  float mu = 0.2f;
  float gravityY = -9.81f;
};

class ClothFrictionShapePathTest : public ::testing::TestWithParam<PathCase> {};

// Eight steps of the exact sphere against the same sphere seen as a derived class.
TEST_P(ClothFrictionShapePathTest, ExactSphereStepsLikeTheGeneralStep) {
  const PathCase& c = GetParam();
  auto exact = MakeBall(c.radius);
  auto general = MakeBall(c.radius);
  auto derived = std::make_shared<PlainDerivedSphere>();
  derived->radius = c.radius;
  derived->mass = 0.17f;
  general->shape = derived;
  auto cloth = MakeCloth();
  cloth.floorPhysicsDefinitions->dynamicFrictionCoefficient = c.mu;
  cloth.gravity.y = c.gravityY;
  PhysicsBody::MotionParams m;
  m.velocity = c.v;
  m.angularVelocity = c.w;
  for (int step = 1; step <= 8; ++step) {
    SCOPED_TRACE(step);
    PhysicsBody::MotionParams a = m;
    PhysicsBody::MotionParams b = m;
    exact->AdvanceMotion(c.dt, cloth, a);
    general->AdvanceMotion(c.dt, cloth, b);
    ASSERT_TRUE(SameMotion(a, b));
    m = a;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClothFrictionShapePathTest,
    ::testing::Values(
        // A break shot: slides for all eight steps.
        PathCase{"Sliding", {2.5f, 0.0f, -1.25f}, {3.0f, 7.0f, -20.0f}},
        // Near the end of sliding: the step that would reverse the contact point rolls instead.
        PathCase{"SlidingIntoRolling", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -32.9f}},
        PathCase{"Rolling", {0.6f, 0.0f, 0.3f}, {10.0f, -1.0f, -20.0f}},
        PathCase{"RollingToAStop", {0.002f, 0.0f, -0.001f}, {-0.0333f, 0.0f, -0.0667f}},
        // Signed zeros everywhere: the short step's left-out terms are zeros of either sign.
        PathCase{"NegativeZeros", {-0.0f, -0.0f, -0.0f}, {-0.0f, -0.5f, -0.0f}},
        PathCase{"NegativeZeroVelocitySpinning", {-0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -0.0001f}},
        PathCase{"SlidingAlongZWithZerosInX", {-0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -0.0f}},
        PathCase{"SlidingAlongXWithZerosInZ", {1.0f, 0.0f, 0.0f}, {-0.0f, 0.0f, 0.0f}},
        PathCase{"RollingWithZeroZ", {0.6f, 0.0f, -0.0f}, {0.0f, 0.0f, -20.0f}},
        // Spins that are not finite: the general contact speed is NaN and the ball rolls.
        PathCase{"NaNSpin", {1.0f, 0.0f, 0.5f}, {kNaN, 1.0f, 2.0f}},
        PathCase{"InfiniteSpin", {1.0f, 0.0f, 0.5f}, {0.0f, 1.0f, -kInf}},
        PathCase{"InfiniteVelocity", {kInf, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        // Huge but finite values: squares overflow, the rolling speed becomes infinite.
        PathCase{"HugeVelocity", {1e30f, 0.0f, -1e30f}, {0.0f, 0.0f, 0.0f}},
        PathCase{"HugeSpin", {0.0f, 0.0f, 0.0f}, {kMax, 0.0f, -kMax}},
        // A tiny ball, a huge negative friction coefficient and huge spins: the spin change
        // overflows, and the contact speed that the general step finds through u2.y is NaN.
        PathCase{"OverflowingSpinChange",
                 {-0x1.04d022p+61f, 0.0f, 0x1.5019dcp+48f},
                 {-0x1.afbedcp+114f, 0.0f, -0x1.4f0864p+127f},
                 0x1.f23864p-66f,
                 1.0f / 120.0f,
                 -0x1.8ecbfp+64f},
        // No gravity: the friction cap divides by 0.
        PathCase{"NoGravity", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.03f, 1.0f / 120.0f, 0.2f, 0.0f},
        PathCase{"NegativeStep", {1.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, 0.03f, -0.01f},
        // Radii the short step does not take: the exact sphere goes the general way as well.
        PathCase{"ZeroRadius", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}, 0.0f},
        PathCase{"NegativeRadius", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}, -0.03f},
        PathCase{"NaNRadius", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}, kNaN},
        // An infinite radius makes the general contact velocity NaN: a rolling step.
        PathCase{"InfiniteRadius", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}, kInf},
        // A radius so small that 2/5 r^2 is 0: the torque factor is infinite.
        PathCase{"VanishingInertia", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}, 1e-30f}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// A derived ball answers for itself: its inertia changes how much spin a sliding step gives.
TEST(ClothFrictionShapePathTest, DerivedSphereIsAskedThroughItsOverrides) {
  auto solid = MakeBall();
  auto hollow = MakeBall();
  auto shell = std::make_shared<HollowBall>();
  shell->radius = 0.03f;
  shell->mass = 0.17f;
  hollow->shape = shell;
  const auto cloth = MakeCloth();
  solid->myMotion.velocity = Vector3{1.0f, 0.0f, 0.0f};
  hollow->myMotion.velocity = Vector3{1.0f, 0.0f, 0.0f};
  solid->AdvanceMotion(0.01f, cloth);
  hollow->AdvanceMotion(0.01f, cloth);
  EXPECT_EQ(shell->inertiaQueries, 1);
  EXPECT_EQ(shell->surfaceQueries, 1);
  // Same velocity change (mu g dt), spin 0.01962 * 0.03 / (2/3 * 0.0009) instead of / (2/5 * 0.0009).
  EXPECT_EQ(hollow->myMotion.velocity.x, solid->myMotion.velocity.x);
  EXPECT_NEAR(hollow->myMotion.angularVelocity.z, solid->myMotion.angularVelocity.z * 0.6f, 1e-4f);
  EXPECT_NE(hollow->myMotion.angularVelocity.z, solid->myMotion.angularVelocity.z);
}

}  // namespace
