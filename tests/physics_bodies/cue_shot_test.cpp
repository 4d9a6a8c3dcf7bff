// The cue shot on the standard ball (R 0.03, m 0.17, I 6.12e-5) at rest: strikes through the centre,
// above, below and beside it, with every multiplier 1 and with each multiplier set; the energy split
// of an aimed shot; and the shots that must leave the motion alone. Expected values are float32
// evaluations in the stated order of operations.
#include <gtest/gtest.h>

#include <limits>

#include "physics/line_shape.h"
#include "test_support.h"

namespace {

using engine::Vector3;
using physics_bodies_test::MakeBall;
using physics_bodies_test::SameBits;
using VQPhysics::PhysicsBody;

struct Multipliers {
  float torqueXZ = 1.0f, torqueY = 1.0f, topspinForce = 1.0f, backspinForce = 1.0f, topspinLinear = 1.0f,
        backspinLinear = 1.0f;
};

// Every multiplier set, each to a value of its own, so a multiplier applied in the wrong place shows.
const Multipliers kAll{1.5f, 0.5f, 1.2f, 0.8f, 1.1f, 0.9f};

struct StrikeCase {
  const char* name;
  Vector3 force, radiusVect;
  Multipliers mult;
  Vector3 expectV, expectW;
};

class CueStrikeTest : public ::testing::TestWithParam<StrikeCase> {};

TEST_P(CueStrikeTest, Strike) {
  const StrikeCase& c = GetParam();
  auto ball = MakeBall();
  const Multipliers& m = c.mult;
  ball->ApplyForce(c.force, c.radiusVect, 0.01f, m.torqueXZ, m.torqueY, m.topspinForce, m.backspinForce,
                   m.topspinLinear, m.backspinLinear, 123.0f);
  EXPECT_TRUE(SameBits(ball->myMotion.velocity, c.expectV));
  EXPECT_TRUE(SameBits(ball->myMotion.angularVelocity, c.expectW));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CueStrikeTest,
    ::testing::Values(
        // Through the centre: no spin, v = F t / m = 0.5882353.
        StrikeCase{"Centre", {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f}, {}, {0.0f, 0.0f, 0x1.2d2d2cp-1f}, {}},
        StrikeCase{"NoPoint", {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, {}, {0.0f, 0.0f, 0x1.2d2d2cp-1f}, {}},
        // Above: top spin 21.922234, and the push of the contact point's speed (about 11.18 N, above
        // the minimum of about 5.53 N) makes the ball leave rolling: v = w.x * R = 0.6576669.
        StrikeCase{"TopSpin",
                   {0.0f, 0.0f, 10.0f},
                   {0.0f, 0.5f, -1.0f},
                   {},
                   {0.0f, 0.0f, 0x1.50b9b8p-1f},
                   {0x1.5ec178p+4f, 0.0f, 0.0f}},
        StrikeCase{"BackSpin",
                   {0.0f, 0.0f, 10.0f},
                   {0.0f, -0.5f, -1.0f},
                   {},
                   {0.0f, 0.0f, 0x1.2d2d2cp-1f},
                   {-0x1.5ec178p+4f, 0.0f, 0.0f}},
        // Beside: side spin only, and no linear multiplier (neither top nor back spin).
        StrikeCase{"SideSpin",
                   {0.0f, 0.0f, 10.0f},
                   {0.5f, 0.0f, -1.0f},
                   {},
                   {0.0f, 0.0f, 0x1.2d2d2cp-1f},
                   {0.0f, -0x1.5ec178p+4f, 0.0f}},
        // w.x = 21.922234 * 1.5 * 1.2 = 39.46; the rolling push 1.1 times.
        StrikeCase{"TopSpinAllMultipliers",
                   {0.0f, 0.0f, 10.0f},
                   {0.0f, 0.5f, -1.0f},
                   kAll,
                   {0.0f, 0.0f, 0x1.4d5bb6p+0f},
                   {0x1.3bae2p+5f, 0.0f, 0.0f}},
        // w.x = -21.922234 * 1.5 * 0.8; v = 0.5882353 * 0.9.
        StrikeCase{"BackSpinAllMultipliers",
                   {0.0f, 0.0f, 10.0f},
                   {0.0f, -0.5f, -1.0f},
                   kAll,
                   {0.0f, 0.0f, 0x1.0f0f0ep-1f},
                   {-0x1.a4e82cp+4f, 0.0f, 0.0f}},
        // The side spin takes the y torque multiplier only.
        StrikeCase{"SideSpinAllMultipliers",
                   {0.0f, 0.0f, 10.0f},
                   {0.5f, 0.0f, -1.0f},
                   kAll,
                   {0.0f, 0.0f, 0x1.2d2d2cp-1f},
                   {0.0f, -0x1.5ec178p+3f, 0.0f}},
        StrikeCase{"TopAndSideAllMultipliers",
                   {0.0f, 0.0f, 10.0f},
                   {0.3f, 0.5f, -1.0f},
                   kAll,
                   {0.0f, 0.0f, 0x1.41f804p+0f},
                   {0x1.30e50ep+5f, -0x1.9686bap+2f, 0.0f}},
        // The vertical force component never pushes (v.y stays 0), but its torque about the struck
        // point still spins the ball.
        StrikeCase{"ForceWithVerticalPart",
                   {0.0f, 4.0f, 10.0f},
                   {0.0f, 0.0f, -1.0f},
                   {},
                   {0.0f, 0.0f, 0x1.17a2a4p-1f},
                   {0x1.39b9b8p+4f, 0.0f, 0.0f}},
        StrikeCase{"DiagonalTopSpinAllMultipliers",
                   {6.0f, -1.0f, 8.0f},
                   {-0.6f, 0.5f, -0.8f},
                   kAll,
                   {0x1.3e6f8ap-1f, 0.0f, 0x1.a894bap-1f},
                   {0x1.941212p+4f, 0.0f, -0x1.2f0d8ep+4f}}),
    [](const ::testing::TestParamInfo<StrikeCase>& info) { return std::string(info.param.name); });

// A strike adds to the motion the ball already has.
TEST(CueShotTest, StrikeAddsToTheCurrentMotion) {
  auto ball = MakeBall();
  ball->myMotion.velocity = Vector3{0.5f, 0.2f, 0.0f};
  ball->myMotion.angularVelocity = Vector3{1.0f, 2.0f, 3.0f};
  ball->ApplyForce(Vector3{0.0f, 0.0f, 10.0f}, Vector3{0.0f, 0.5f, -1.0f}, 0.01f, 1.0f, 1.0f, 1.0f, 1.0f,
                   1.0f, 1.0f, 1.0f);
  EXPECT_TRUE(SameBits(ball->myMotion.velocity, Vector3{0.5f, 0x1.99999ap-3f, 0x1.63169p-1f}));
  EXPECT_TRUE(SameBits(ball->myMotion.angularVelocity, Vector3{0x1.6ec178p+4f, 2.0f, 3.0f}));
}

// Shots that change nothing: a static body, and a contact time of zero, below zero or NaN (the push
// and the top-spin force divide by it).
TEST(CueShotTest, StrikesThatLeaveTheMotionAlone) {
  const float times[] = {0.0f, -0.01f, std::numeric_limits<float>::quiet_NaN()};
  for (float t : times) {
    auto ball = MakeBall();
    ball->myMotion.velocity = Vector3{0.25f, 0.0f, 0.0f};
    ball->ApplyForce(Vector3{0.0f, 0.0f, 10.0f}, Vector3{0.0f, 0.5f, -1.0f}, t, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                     1.0f, 1.0f);
    EXPECT_TRUE(SameBits(ball->myMotion.velocity, Vector3{0.25f, 0.0f, 0.0f})) << t;
    EXPECT_TRUE(SameBits(ball->myMotion.angularVelocity, Vector3{})) << t;
  }
  auto cushion = MakeBall();
  cushion->type = VQPhysics::PhysicsBodyType::StaticBody;
  cushion->ApplyForce(Vector3{0.0f, 0.0f, 10.0f}, Vector3{0.0f, 0.5f, -1.0f}, 0.01f, 1.0f, 1.0f, 1.0f, 1.0f,
                      1.0f, 1.0f, 1.0f);
  EXPECT_FALSE(cushion->myMotion.isMoving());
}

// A ball the shot cannot handle (zero mass or radius, a segment) is refused, not turned into NaN.
TEST(CueShotTest, BallsThatCannotBeStruckAreRefused) {
  auto zeroRadius = MakeBall(0.0f, 0.17f);
  auto zeroMass = MakeBall(0.03f, 0.0f);
  PhysicsBody segment;
  segment.type = VQPhysics::PhysicsBodyType::DynamicBody;
  segment.shape = std::make_shared<VQPhysics::LineShape>();
  PhysicsBody noShape;
  noShape.type = VQPhysics::PhysicsBodyType::DynamicBody;
  for (PhysicsBody* b : {zeroRadius.get(), zeroMass.get(), &segment, &noShape}) {
    EXPECT_THROW(b->ApplyForce(Vector3{0.0f, 0.0f, 10.0f}, Vector3{0.0f, 0.5f, -1.0f}, 0.01f, 1.0f, 1.0f,
                               1.0f, 1.0f, 1.0f, 1.0f, 1.0f),
                 VQPhysics::InvalidPhysicsBodyError);
    EXPECT_THROW((void)b->GetMotionOf(Vector3{0.0f, 0.0f, 1.0f}, 2.0f, Vector3{}),
                 VQPhysics::InvalidPhysicsBodyError);
    EXPECT_FALSE(b->myMotion.isMoving());
  }
}

TEST(CueShotTest, ApplyingAMotionReplacesIt) {
  auto ball = MakeBall();
  ball->myMotion.velocity = Vector3{9.0f, 9.0f, 9.0f};
  PhysicsBody::MotionParams m;
  m.angularVelocity = Vector3{1.0f, 2.0f, 3.0f};
  ball->ApplyForce(m);
  EXPECT_TRUE(SameBits(ball->myMotion.velocity, Vector3{}));
  EXPECT_TRUE(SameBits(ball->myMotion.angularVelocity, Vector3{1.0f, 2.0f, 3.0f}));
  PhysicsBody cushion;  // any body type
  cushion.ApplyForce(m);
  EXPECT_TRUE(cushion.myMotion.isMoving());
}

struct AimCase {
  const char* name;
  Vector3 direction;
  float speed;
  Vector3 spin;
  Vector3 expectV, expectW;
};

class GetMotionOfTest : public ::testing::TestWithParam<AimCase> {};

TEST_P(GetMotionOfTest, EnergySplit) {
  const AimCase& c = GetParam();
  auto ball = MakeBall();
  const PhysicsBody::MotionParams m = ball->GetMotionOf(c.direction, c.speed, c.spin);
  EXPECT_TRUE(SameBits(m.velocity, c.expectV));
  EXPECT_TRUE(SameBits(m.angularVelocity, c.expectW));
  EXPECT_FALSE(ball->myMotion.isMoving());
}

// E = 0.34 J for 2 m/s; 30% of it times |spin.xy| goes into spin.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetMotionOfTest,
    ::testing::Values(
        // Es = 0.051: v = 1.8439089, w = 40.82483.
        AimCase{"TopSpin",
                {0.0f, 0.0f, 1.0f},
                2.0f,
                {0.0f, 0.5f, 0.0f},
                {0.0f, 0.0f, 0x1.d80a6ap+0f},
                {0x1.46994p+5f, 0.0f, 0.0f}},
        AimCase{"BackSpin",
                {0.0f, 0.0f, 1.0f},
                2.0f,
                {0.0f, -0.5f, 0.0f},
                {0.0f, 0.0f, 0x1.d80a6ap+0f},
                {-0x1.46994p+5f, 0.0f, 0.0f}},
        AimCase{"SideSpin",
                {0.0f, 0.0f, 1.0f},
                2.0f,
                {0.5f, 0.0f, 0.0f},
                {0.0f, 0.0f, 0x1.d80a6ap+0f},
                {0.0f, 0x1.46994p+5f, 0.0f}},
        AimCase{
            "NoSpin", {0.0f, 0.0f, 1.0f}, 2.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f}},
        // The spin takes more than the whole energy: no speed, and the spin (84.08965) is not capped.
        AimCase{"SpinTakesEverything",
                {0.0f, 0.0f, 1.0f},
                2.0f,
                {3.0f, 3.0f, 0.0f},
                {0.0f, 0.0f, 0.0f},
                {0x1.505bccp+6f, 0x1.505bccp+6f, 0.0f}},
        // The z of the spin setting has no effect; a diagonal aim of any length.
        AimCase{"DiagonalAimIgnoresSpinZ",
                {1.0f, 0.0f, 1.0f},
                2.0f,
                {0.0f, 0.5f, 7.0f},
                {0x1.4dc87ep+0f, 0.0f, 0x1.4dc87ep+0f},
                {0x1.cde156p+4f, 0.0f, -0x1.cde156p+4f}}),
    [](const ::testing::TestParamInfo<AimCase>& info) { return std::string(info.param.name); });

}  // namespace
