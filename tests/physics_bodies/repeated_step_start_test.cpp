// A plain body that has never been stepped: its stored step is all zero bits, and the advance,
// which looks it up before testing for no time and no motion, must still leave a resting body as
// it is, whatever the bits of its zeros.
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using physics_bodies_test::MakeBall;
using physics_bodies_test::SameBits;
using VQPhysics::PhysicsBody;

struct RestingCase {
  const char* name;
  float deltaTime;
  PhysicsBody::Transform placement;
  PhysicsBody::MotionParams motion;
};

TEST(RepeatedStepStartTest, Resting) {
  const RestingCase cases[] = {
      // The very bits of the empty stored step: a match, which must change nothing.
      {"all zero bits", 0.0f, PhysicsBody::Transform{}, PhysicsBody::MotionParams{}},
      {"time -0", -0.0f, PhysicsBody::Transform{}, PhysicsBody::MotionParams{}},
      {"placement -0", 0.0f,
       PhysicsBody::Transform{Vector3{-0.0f, 0.0f, 0.0f}, Quaternion{0.0f, 0.0f, 0.0f, -0.0f}},
       PhysicsBody::MotionParams{}},
      {"motion -0", 0.0f, PhysicsBody::Transform{},
       PhysicsBody::MotionParams{Vector3{0.0f, -0.0f, 0.0f}, Vector3{-0.0f, 0.0f, 0.0f}}},
      // A time, no motion: not the empty step's bits, nothing to do either.
      {"time, no motion", 1.0f / 120.0f, PhysicsBody::Transform{}, PhysicsBody::MotionParams{}},
      {"identity rotation", 0.0f, PhysicsBody::Transform{Vector3{}, Quaternion::identity()},
       PhysicsBody::MotionParams{}},
  };
  for (const RestingCase& c : cases) {
    for (int form = 0; form < 2; ++form) {
      auto body = MakeBall();
      body->currentTransform = c.placement;
      body->myMotion = c.motion;
      if (form == 0) {
        body->StepTransform(c.deltaTime);
      } else {
        body->AdvanceTransform(c.deltaTime);
      }
      const char* formName = form == 0 ? "StepTransform" : "AdvanceTransform";
      EXPECT_TRUE(SameBits(body->currentTransform.position, c.placement.position))
          << c.name << ", " << formName;
      EXPECT_TRUE(SameBits(body->currentTransform.rotation, c.placement.rotation))
          << c.name << ", " << formName;
      EXPECT_TRUE(
          SameBits(body->PredictTransform(c.deltaTime, 0.0f, physics_bodies_test::MakeCloth()).rotation,
                   c.placement.rotation))
          << c.name << ", prediction after " << formName;
    }
  }
}

// A moving body whose placement is all zero bits at its first step: the empty stored step must not
// answer it, whatever the time.
TEST(RepeatedStepStartTest, FirstStepFromAllZeroPlacementIsStepped) {
  auto body = MakeBall();
  body->currentTransform = PhysicsBody::Transform{};
  body->myMotion.velocity = Vector3{1.0f, 0.0f, 0.5f};
  body->myMotion.angularVelocity = Vector3{3.0f, 0.0f, -2.0f};
  const float dt = 1.0f / 120.0f;
  const PhysicsBody::Transform want =
      body->PhysicsBody::TransformAfterDelta(dt, body->currentTransform, body->myMotion);
  body->StepTransform(dt);
  EXPECT_TRUE(SameBits(body->currentTransform.position, want.position));
  EXPECT_TRUE(SameBits(body->currentTransform.rotation, want.rotation));
}

}  // namespace
