// The cloth model step by step: a sliding ball until it rolls, a rolling ball until it stops, the
// decay of the spin about the vertical, and the record form against the body form. Expected values
// are float32 evaluations of the model in its order of operations (g 9.81, mu 0.2, mu_r 0.01,
// decay 10, R 0.03, dt 0.01).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "test_support.h"

namespace {

using engine::Vector3;
using physics_bodies_test::MakeBall;
using physics_bodies_test::MakeCloth;
using physics_bodies_test::SameBits;
using VQPhysics::PhysicsBody;

struct SlideRow {
  int step;
  float vx;
  float wz;
};

// v = (1, 0, 0), no spin. Each sliding step takes mu*g*dt = 0.01962 off v.x and turns 1.635 rad/s of
// spin on; the contact speed falls by 3.5 times that. After the 14th step 0.03862 m/s are left, and
// the 15th sliding step would reverse the contact point, so the 15th step rolls from v.x of step 14
// (0.72532 - 0.000981 = 0.724339, w.z = -v.x / R). A step too early or too late moves every later row.
TEST(ClothFrictionTest, SlidingBallTurnsIntoRollingAtTheFifteenthStep) {
  const SlideRow rows[] = {
      {1, 0x1.f5f45ep-1f, -0x1.a28f5cp+0f},  {2, 0x1.ebe8bcp-1f, -0x1.a28f5cp+1f},
      {3, 0x1.e1dd1ap-1f, -0x1.39eb84p+2f},  {4, 0x1.d7d178p-1f, -0x1.a28f5cp+2f},
      {5, 0x1.cdc5d6p-1f, -0x1.05999ap+3f},  {6, 0x1.c3ba34p-1f, -0x1.39eb86p+3f},
      {7, 0x1.b9ae92p-1f, -0x1.6e3d72p+3f},  {8, 0x1.afa2fp-1f, -0x1.a28f5ep+3f},
      {9, 0x1.a5974ep-1f, -0x1.d6e14ap+3f},  {10, 0x1.9b8bacp-1f, -0x1.05999ap+4f},
      {11, 0x1.91800ap-1f, -0x1.1fc29p+4f},  {12, 0x1.877468p-1f, -0x1.39eb86p+4f},
      {13, 0x1.7d68c6p-1f, -0x1.54147cp+4f}, {14, 0x1.735d24p-1f, -0x1.6e3d72p+4f},
      {15, 0x1.72dc9p-1f, -0x1.82506cp+4f},  {16, 0x1.725bfcp-1f, -0x1.81ca7cp+4f},
  };
  auto ball = MakeBall();
  const auto cloth = MakeCloth();
  ball->myMotion.velocity = Vector3{1.0f, 0.0f, 0.0f};
  for (const SlideRow& row : rows) {
    SCOPED_TRACE(row.step);
    ball->AdvanceMotion(0.01f, cloth);
    EXPECT_TRUE(SameBits(ball->myMotion.velocity, Vector3{row.vx, 0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(ball->myMotion.angularVelocity, Vector3{0.0f, 0.0f, row.wz}));
    EXPECT_EQ(ball->isRolling(), row.step >= 15);
  }
}

// Rolling exactly (w.z = -v.x / R): rolling friction only, g*mu_r*dt = 0.000981 off the speed per
// step, the spin following; the sixth step reaches 0 and stops the ball.
TEST(ClothFrictionTest, RollingBallSlowsUntilItStops) {
  struct Row {
    float vx, wz;
  };
  const Row rows[] = {
      {0x1.0763ap-8f, -0x1.125d1cp-3f},  {0x1.8e325ap-9f, -0x1.9ec9cap-4f},
      {0x1.0d9d74p-9f, -0x1.18d95ap-4f}, {0x1.1a111cp-10f, -0x1.25d1d2p-5f},
      {0x1.8e75p-14f, -0x1.9f0f36p-9f},  {0.0f, 0.0f},
  };
  auto ball = MakeBall();
  const auto cloth = MakeCloth();
  ball->myMotion.velocity = Vector3{0.005f, 0.0f, 0.0f};
  ball->myMotion.angularVelocity = Vector3{0.0f, 0.0f, 0.0f - 0.005f / 0.03f};
  int step = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(++step);
    ball->AdvanceMotion(0.01f, cloth);
    EXPECT_TRUE(SameBits(ball->myMotion.velocity, Vector3{row.vx, 0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(ball->myMotion.angularVelocity, Vector3{0.0f, 0.0f, row.wz}));
  }
  EXPECT_FALSE(ball->myMotion.isMoving());
}

constexpr float kDenormal = std::numeric_limits<float>::denorm_min();

struct OneStepCase {
  const char* name;
  Vector3 v, w;
  float dt;
  Vector3 expectV, expectW;
};

class ClothFrictionStepTest : public ::testing::TestWithParam<OneStepCase> {};

TEST_P(ClothFrictionStepTest, OneStep) {
  const OneStepCase& c = GetParam();
  auto ball = MakeBall();
  const auto cloth = MakeCloth();
  PhysicsBody::MotionParams m;
  m.velocity = c.v;
  m.angularVelocity = c.w;
  ball->AdvanceMotion(c.dt, cloth, m);
  EXPECT_TRUE(SameBits(m.velocity, c.expectV));
  EXPECT_TRUE(SameBits(m.angularVelocity, c.expectW));
  // The body's own motion is not touched by the record form.
  EXPECT_FALSE(ball->myMotion.isMoving());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClothFrictionStepTest,
    ::testing::Values(
        // Contact speed 0.01 > 0.001, but one sliding step would reverse it: a rolling step.
        OneStepCase{"NearlyRollingRolls",
                    {1.0f, 0.0f, 0.0f},
                    {0.0f, 0.0f, -33.0f},
                    0.01f,
                    {0x1.ff7f6cp-1f, 0.0f, 0.0f},
                    {0.0f, 0.0f, -0x1.0a67b4p+5f}},
        // Side spin decays by 10 * dt on its own and does not touch the rest.
        OneStepCase{"SideSpinDecaysBeside",
                    {1.0f, 0.0f, 0.0f},
                    {0.0f, 2.0f, -33.0f},
                    0.01f,
                    {0x1.ff7f6cp-1f, 0.0f, 0.0f},
                    {0.0f, 0x1.e66666p+0f, -0x1.0a67b4p+5f}},
        // The same decay for a spin the other way: its size shrinks, its sign stays.
        OneStepCase{"NegativeSideSpinDecaysBeside",
                    {1.0f, 0.0f, 0.0f},
                    {0.0f, -2.0f, -33.0f},
                    0.01f,
                    {0x1.ff7f6cp-1f, 0.0f, 0.0f},
                    {0.0f, -0x1.e66666p+0f, -0x1.0a67b4p+5f}},
        // A sliding step decays the side spin in the same way (v.x - mu g dt, w.z = -k with k
        // = mu g dt R / (2/5 R^2), the contact point still moving forwards).
        OneStepCase{"SlidingSideSpinDecays",
                    {1.0f, 0.0f, 0.0f},
                    {0.0f, -2.0f, 0.0f},
                    0.01f,
                    {0x1.f5f45ep-1f, 0.0f, 0.0f},
                    {0.0f, -0x1.e66666p+0f, -0x1.a28f5cp+0f}},
        // The vertical velocity is ignored and written as 0.
        OneStepCase{"VerticalVelocityDropped",
                    {1.0f, 0.3f, 0.0f},
                    {0.0f, 0.0f, -33.0f},
                    0.01f,
                    {0x1.ff7f6cp-1f, 0.0f, 0.0f},
                    {0.0f, 0.0f, -0x1.0a67b4p+5f}},
        OneStepCase{"SpinOnTheSpot",
                    {0.0f, 0.0f, 0.0f},
                    {0.0f, 5.0f, 0.0f},
                    0.1f,
                    {0.0f, 0.0f, 0.0f},
                    {0.0f, 4.0f, 0.0f}},
        // The decay stops at 0 and keeps the sign: -0, not +0.
        OneStepCase{"SpinDecayStopsAtNegativeZero",
                    {0.0f, 0.0f, 0.0f},
                    {0.0f, -0.05f, 0.0f},
                    0.01f,
                    {0.0f, 0.0f, 0.0f},
                    {0.0f, -0.0f, 0.0f}},
        // Contact speed below 0.001: rolling, and 0.0005 - 0.000981 clamps to a stop.
        OneStepCase{"SlowBallStops",
                    {0.0005f, 0.0f, 0.0f},
                    {0.0f, 0.0f, 0.0f},
                    0.01f,
                    {0.0f, 0.0f, 0.0f},
                    {0.0f, 0.0f, 0.0f}},
        // Nothing to do: dt 0 keeps even a vertical velocity; an all-zero record stays.
        OneStepCase{"ZeroDeltaUnchanged",
                    {1.0f, 0.3f, 0.0f},
                    {0.0f, 2.0f, 0.0f},
                    0.0f,
                    {1.0f, 0.3f, 0.0f},
                    {0.0f, 2.0f, 0.0f}},
        OneStepCase{"AtRestUnchanged",
                    {0.0f, 0.0f, 0.0f},
                    {0.0f, -0.0f, 0.0f},
                    0.01f,
                    {0.0f, 0.0f, 0.0f},
                    {0.0f, -0.0f, 0.0f}},
        // -0 is no time and no motion as +0 is: nothing changes, not even the sign of a zero.
        OneStepCase{"NegativeZeroDeltaUnchanged",
                    {1.0f, 0.3f, 0.0f},
                    {0.0f, 2.0f, 0.0f},
                    -0.0f,
                    {1.0f, 0.3f, 0.0f},
                    {0.0f, 2.0f, 0.0f}},
        OneStepCase{"NegativeZerosAtRestUnchanged",
                    {-0.0f, -0.0f, -0.0f},
                    {-0.0f, -0.0f, -0.0f},
                    0.01f,
                    {-0.0f, -0.0f, -0.0f},
                    {-0.0f, -0.0f, -0.0f}},
        // The smallest denormal is not zero: a velocity of one is motion (it rolls to a stop, +0),
        // and a step of one is time (the vertical velocity is written as 0).
        OneStepCase{"DenormalVelocityStops",
                    {kDenormal, 0.0f, 0.0f},
                    {0.0f, 0.0f, 0.0f},
                    0.01f,
                    {0.0f, 0.0f, 0.0f},
                    {0.0f, 0.0f, 0.0f}},
        OneStepCase{"DenormalDeltaSteps",
                    {1.0f, 0.3f, 0.0f},
                    {0.0f, 0.0f, 0.0f},
                    kDenormal,
                    {1.0f, 0.0f, 0.0f},
                    {0.0f, 0.0f, 0.0f}}),
    [](const ::testing::TestParamInfo<OneStepCase>& info) { return std::string(info.param.name); });

// Spin about the vertical loses 10 rad/s per second linearly while the ball stands still, and
// stops at 0 instead of reversing (0.15 - 0.1 leaves 0.050000012 in float32, not 0.05).
TEST(ClothFrictionTest, VerticalSpinDecaysLinearlyToZero) {
  auto ball = MakeBall();
  const auto cloth = MakeCloth();
  ball->myMotion.angularVelocity = Vector3{0.0f, 0.25f, 0.0f};
  const float expected[] = {0x1.333334p-3f, 0x1.9999ap-5f, 0.0f, 0.0f};
  for (float e : expected) {
    ball->AdvanceMotion(0.01f, cloth);
    EXPECT_TRUE(SameBits(ball->myMotion.angularVelocity, Vector3{0.0f, e, 0.0f}));
    EXPECT_TRUE(SameBits(ball->myMotion.velocity, Vector3{}));
  }
}

// Only the size of gravity counts: a world whose gravity points up steps every motion, sliding or
// rolling, to the same bits as one whose gravity points down.
TEST(ClothFrictionTest, GravityActsThroughItsSizeOnly) {
  struct Motion {
    const char* name;
    Vector3 v, w;
  };
  const Motion motions[] = {
      {"Sliding", {1.0f, 0.0f, 0.0f}, {0.0f, -2.0f, 0.0f}},
      {"SlidingIntoRolling", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -33.0f}},
      {"Rolling", {0.6f, 0.0f, 0.3f}, {10.0f, 1.0f, -20.0f}},
  };
  auto ball = MakeBall();
  const auto down = MakeCloth();
  auto up = MakeCloth();
  up.gravity.y = 9.81f;
  for (const Motion& m : motions) {
    SCOPED_TRACE(m.name);
    PhysicsBody::MotionParams a;
    a.velocity = m.v;
    a.angularVelocity = m.w;
    PhysicsBody::MotionParams b = a;
    ball->AdvanceMotion(0.01f, down, a);
    ball->AdvanceMotion(0.01f, up, b);
    EXPECT_TRUE(SameBits(b.velocity, a.velocity));
    EXPECT_TRUE(SameBits(b.angularVelocity, a.angularVelocity));
    // And the step did something: the velocity changed.
    EXPECT_NE(a.velocity.x, m.v.x);
  }
}

// The friction model needs the shape; a body without one is refused, not dereferenced.
TEST(ClothFrictionTest, BodyWithoutShapeIsRefused) {
  PhysicsBody body;
  body.myMotion.velocity = Vector3{1.0f, 0.0f, 0.0f};
  EXPECT_THROW(body.AdvanceMotion(0.01f, MakeCloth()), VQPhysics::InvalidPhysicsBodyError);
  EXPECT_THROW((void)body.isRolling(), VQPhysics::InvalidPhysicsBodyError);
}

}  // namespace
