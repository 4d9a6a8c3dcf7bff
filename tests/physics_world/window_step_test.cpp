// Window stepping (one call and the resumable sequence, which must agree to the bit), its refusals,
// the sphere cast, IsAnyBallMoving and the statistics text.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "break_table.h"
#include "physics/containers/physics_errors.h"
#include "world_fixture.h"

namespace {

using engine::Vector3;
using physics_world_test::SameBits;
using physics_world_test::SmallWorld;
using physics_world_test::WarningCounter;
using VQPhysics::Collision;
using VQPhysics::PhysicsBody;
using VQPhysics::PhysicsWorld;

::testing::AssertionResult SameState(const PhysicsWorld& a, const PhysicsWorld& b) {
  if (a.physicsBodies.size != b.physicsBodies.size)
    return ::testing::AssertionFailure() << "body counts differ";
  for (std::int32_t i = 0; i < a.physicsBodies.size; ++i) {
    const PhysicsBody& x = *a.physicsBodies.Get(i);
    const PhysicsBody& y = *b.physicsBodies.Get(i);
    auto r = SameBits(x.currentTransform.position, y.currentTransform.position);
    if (r) r = SameBits(x.currentTransform.rotation, y.currentTransform.rotation);
    if (r) r = SameBits(x.myMotion.velocity, y.myMotion.velocity);
    if (r) r = SameBits(x.myMotion.angularVelocity, y.myMotion.angularVelocity);
    if (!r) return r << " (body " << i << ")";
  }
  return ::testing::AssertionSuccess();
}

// Number of resumptions that returned true.
int RunSequence(PhysicsWorld& world, float timeToSym, float step, float currentTime) {
  VQPhysics::EnumStepSequence seq = world.EnumStep(timeToSym, step, currentTime);
  int steps = 0;
  while (seq.MoveNext()) ++steps;
  EXPECT_FALSE(seq.MoveNext());
  return steps;
}

// The window stepped by the window Step, or by its sequence when resumable; the sequence must take
// the given number of resumptions.
void StepWindow(PhysicsWorld& world, bool resumable, float timeToSym, float step, float currentTime,
                int resumptions) {
  if (resumable) {
    EXPECT_EQ(RunSequence(world, timeToSym, step, currentTime), resumptions);
  } else {
    world.Step(timeToSym, step, currentTime);
  }
}

// A ball sliding and rolling on a real cloth: nothing to predict, the window is a free run.
void SlidingBall(SmallWorld& w) {
  w.world.worldConstants.floorPhysicsDefinitions->dynamicFrictionCoefficient = 0.2f;
  w.world.worldConstants.floorPhysicsDefinitions->rollingFrictionCoefficient = 0.01f;
  PhysicsBody& b = w.Ball({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.5f}, 0.03f, 0.17f);
  b.myMotion.angularVelocity = Vector3{3.0f, 2.0f, -1.0f};
}

// Two balls that meet on a real cloth and a third that passes by.
void HeadOnOnCloth(SmallWorld& w) {
  w.world.worldConstants.floorPhysicsDefinitions->dynamicFrictionCoefficient = 0.2f;
  w.world.worldConstants.floorPhysicsDefinitions->rollingFrictionCoefficient = 0.01f;
  w.Ball({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.1f}, 0.03f, 0.17f);
  w.Ball({0.5f, 0.0f, 0.0f}, {}, 0.03f, 0.17f);
  w.Ball({0.0f, 0.0f, 0.3f}, {1.0f, 0.0f, 0.0f}, 0.03f, 0.17f);
  w.Cushion({1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 1.0f});
}

TEST(WindowStepTest, EnumStepMatchesTheWindowStepToTheBit) {
  struct Case {
    const char* what;
    std::function<void(SmallWorld&)> build;
    float timeToSym;
    float step;
    int resumptions;  // -1: not checked
  };
  const Case cases[] = {
      {"free run", SlidingBall, 1.0f, 0.1f, 10},
      {"free run with a short last step", SlidingBall, 0.25f, 0.1f, 3},
      {"impacts on a cloth", HeadOnOnCloth, 2.0f, 1.0f / 60.0f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SmallWorld a, b;
    c.build(a);
    c.build(b);
    a.world.Step(c.timeToSym, c.step, 0.0f);
    int steps = RunSequence(b.world, c.timeToSym, c.step, 0.0f);
    if (c.resumptions >= 0) {
      EXPECT_EQ(steps, c.resumptions);
    }
    EXPECT_TRUE(SameState(a.world, b.world));
  }
}

TEST(WindowStepTest, EnumStepMatchesTheWindowStepOnTheBreak) {
  break_table::Table a, b;
  a.world.Step(3.0f, break_table::kStep, 0.0f);
  int steps = RunSequence(b.world, 3.0f, break_table::kStep, 0.0f);
  EXPECT_GE(steps, 359);
  EXPECT_TRUE(SameState(a.world, b.world));
}

// A at 0 moving at 1 m/s meets B at 2.25 when A's centre reaches 1.25, in the third 0.5 s step:
// two free steps, then StepInternal(0.5, 10 + 2 * 0.5) whose impact sub-step is half the step, so
// the collision is stamped 11.25 s.
TEST(WindowStepTest, ImpactInTheThirdStepIsStampedFromItsStart) {
  for (bool resumable : {false, true}) {
    SCOPED_TRACE(resumable ? "EnumStep" : "Step");
    SmallWorld w;
    PhysicsBody& a = w.Ball({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    PhysicsBody& b = w.Ball({2.25f, 0.0f, 0.0f});
    std::vector<float> stamps;
    w.world.onCollision.Add([&](Collision& c) { stamps.push_back(c.currentWorldTimeOfImpact); });
    StepWindow(w.world, resumable, 2.0f, 0.5f, 10.0f, 4);
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_TRUE(SameBits(stamps[0], 11.25f));
    EXPECT_TRUE(SameBits(a.currentTransform.position.x, 1.25f));
    // B leaves at 1 m/s at 1.25 s and moves on for the 0.75 s left of the window.
    EXPECT_TRUE(SameBits(b.currentTransform.position.x, 3.0f));
  }
}

// Two impacts in one window: after the first the world time moves on by the steps walked and the
// impact step, so the second is stamped from its own step. A meets B at 1.25 s (third step); B,
// sent off at 1 m/s, meets C at 2.75 s (third step of the second prediction); C then runs free to
// the window's end at 4 s.
TEST(WindowStepTest, SecondImpactIsStampedFromItsOwnStep) {
  for (bool resumable : {false, true}) {
    SCOPED_TRACE(resumable ? "EnumStep" : "Step");
    SmallWorld w;
    PhysicsBody& a = w.Ball({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    PhysicsBody& b = w.Ball({2.25f, 0.0f, 0.0f});
    PhysicsBody& c = w.Ball({4.75f, 0.0f, 0.0f});
    std::vector<float> stamps;
    w.world.onCollision.Add([&](Collision& col) { stamps.push_back(col.currentWorldTimeOfImpact); });
    StepWindow(w.world, resumable, 4.0f, 0.5f, 10.0f, 8);
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_TRUE(SameBits(stamps[0], 11.25f));
    EXPECT_TRUE(SameBits(stamps[1], 12.75f));
    EXPECT_TRUE(SameBits(a.currentTransform.position.x, 1.25f));
    EXPECT_TRUE(SameBits(b.currentTransform.position.x, 3.75f));
    EXPECT_TRUE(SameBits(c.currentTransform.position.x, 6.0f));
    EXPECT_TRUE(SameBits(c.myMotion.velocity.x, 1.0f));
  }
}

// Predicted collisions that do not happen within a one-step window: one step of movement.
TEST(WindowStepTest, OneStepWindowWithAFarCollision) {
  SmallWorld a, b;
  for (SmallWorld* w : {&a, &b}) {
    w->Ball({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    w->Ball({1.75f, 0.0f, 0.0f});
  }
  a.world.Step(0.5f, 0.5f, 0.0f);
  EXPECT_EQ(RunSequence(b.world, 0.5f, 0.5f, 0.0f), 1);
  EXPECT_TRUE(SameBits(a.bodies[0]->currentTransform.position.x, 0.5f));
  EXPECT_TRUE(SameState(a.world, b.world));
}

TEST(WindowStepTest, RefusedWindowsChangeNothingAndWarnOnce) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float timeToSym;
    float step;
    int warnings;
  };
  const Case cases[] = {
      {"zero step", 1.0f, 0.0f, 1},
      {"negative step", 1.0f, -0.1f, 1},
      {"NaN step", 1.0f, nan, 1},
      {"infinite step", 1.0f, inf, 1},
      {"NaN window", nan, 0.1f, 1},
      {"infinite window", inf, 0.1f, 1},
      {"step absorbed by the window", 1e4f, 1e-4f, 1},
      {"more than 2^24 steps", 20.0f, 1e-6f, 1},
      {"empty window", 0.0f, 0.1f, 0},
      {"negative window", -1.0f, 0.1f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool resumable : {false, true}) {
      SmallWorld w;
      PhysicsBody& a = w.Ball({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
      WarningCounter warnings;
      StepWindow(w.world, resumable, c.timeToSym, c.step, 0.0f, 0);
      EXPECT_EQ(warnings.count, c.warnings);
      EXPECT_TRUE(SameBits(a.currentTransform.position, Vector3{0.0f, 0.0f, 0.0f}));
    }
  }
}

TEST(WindowStepTest, SequenceCannotRestart) {
  PhysicsWorld world;
  VQPhysics::EnumStepSequence seq = world.EnumStep(1.0f, 0.5f, 0.0f);
  EXPECT_EQ(seq.Current(), nullptr);
  EXPECT_TRUE(seq.MoveNext());
  EXPECT_THROW(seq.Reset(), VQPhysics::NotSupportedError);
  seq.Dispose();
}

// --- sphere cast ---

TEST(SphereCastTest, HitsComeInRegistrationOrderWithTheProbeFirst) {
  SmallWorld w;
  PhysicsBody& far = w.Ball({6.0f, 0.0f, 0.0f});
  PhysicsBody& off = w.Ball({3.0f, 0.0f, 5.0f});
  PhysicsBody& cushion = w.Cushion({8.0f, 0.0f, -1.0f}, {8.0f, 0.0f, 1.0f});
  PhysicsBody& near = w.Ball({2.0f, 0.0f, 0.0f});
  PhysicsBody& hidden = w.Ball({4.0f, 0.0f, 0.0f});
  hidden.shape->isActive = false;
  VQPhysics::PhysicsBodyDefinition probeMaterial;
  probeMaterial.restitutionCoefficient = 0.5f;

  // A probe of radius 0.5 from the origin along +x (the direction need not be unit) over 10 m:
  // it touches `near` after 1 m (0.1 of the way) and `far` after 5 m; the cushion on x = 8 when
  // its centre reaches 7.5.
  auto& hits = w.world.SphereCastAll({{0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}}, 0.5f, 2.0f, 10.0f,
                                     probeMaterial, {0.0f, 1.0f, 0.0f});
  ASSERT_EQ(hits.size, 3);
  EXPECT_EQ(hits.Get(0).body2.body, &far);
  EXPECT_EQ(hits.Get(1).body2.body, &cushion);
  EXPECT_EQ(hits.Get(2).body2.body, &near);
  EXPECT_TRUE(SameBits(hits.Get(0).timeOfImpact, 0.5f));
  EXPECT_TRUE(SameBits(hits.Get(1).timeOfImpact, 0.75f));
  EXPECT_TRUE(SameBits(hits.Get(2).timeOfImpact, 0.1f));
  const Collision& first = hits.Get(0);
  EXPECT_EQ(first.body1.body, &w.world.sphereCastBody());
  EXPECT_TRUE(SameBits(first.body1.motionBeforeCollision.velocity, Vector3{10.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(SameBits(first.body1.motionBeforeCollision.angularVelocity, Vector3{0.0f, 1.0f, 0.0f}));
  EXPECT_TRUE(SameBits(w.world.sphereCastBody().physicsDefinitions->restitutionCoefficient, 0.5f));
  EXPECT_FALSE(w.world.ContainsBody(&w.world.sphereCastBody()));
  (void)off;

  // The same list, refilled: a short cast reaches only `near`.
  auto& again =
      w.world.SphereCastAll({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, 0.5f, 2.0f, 1.5f, probeMaterial, {});
  EXPECT_EQ(&again, &hits);
  ASSERT_EQ(again.size, 1);
  EXPECT_EQ(again.Get(0).body2.body, &near);
}

// The boxes are compared inclusively: a ball whose box only touches the cast's box on x (the probe
// ends exactly touching it) is still tested, and hit at the very end of the cast.
TEST(SphereCastTest, BoxesThatOnlyTouchAreStillTested) {
  SmallWorld w;
  PhysicsBody& edge = w.Ball({2.0f, 0.0f, 0.0f});
  VQPhysics::PhysicsBodyDefinition probeMaterial;
  auto& hits =
      w.world.SphereCastAll({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, 0.5f, 1.0f, 1.0f, probeMaterial, {});
  ASSERT_EQ(hits.size, 1);
  EXPECT_EQ(hits.Get(0).body2.body, &edge);
  EXPECT_TRUE(SameBits(hits.Get(0).timeOfImpact, 1.0f));
}

// --- inspection ---

TEST(WorldInspectionTest, IsAnyBallMoving) {
  SmallWorld w;
  w.Cushion({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
  w.bodies[0]->myMotion.velocity = Vector3{1.0f, 0.0f, 0.0f};  // a static body's motion is ignored
  EXPECT_FALSE(w.world.IsAnyBallMoving());
  PhysicsBody& ball = w.Ball({2.0f, 0.0f, 0.0f});
  ball.myMotion.velocity = Vector3{1e-6f, 0.0f, 0.0f};  // squared 1e-12: counts as zero
  EXPECT_FALSE(w.world.IsAnyBallMoving());
  ball.myMotion.angularVelocity = Vector3{0.0f, 0.5f, 0.0f};  // spinning in place
  EXPECT_TRUE(w.world.IsAnyBallMoving());
}

TEST(WorldInspectionTest, StatsText) {
  PhysicsWorld world;
  world.minDistanceForContact = 0.001f;
  EXPECT_EQ(world.StatsToString(),
            "Physics\n"
            "useBroadPhase=False\n"
            "useForceResolution=False\n"
            "exitOnFirstChanceInForceResolution=False\n"
            "totalStepsInForceResolution=20\n"
            "useImprovedMultiBodyResolution=False\n"
            "updateAngularVelocityInMultiBodyResolution=False\n"
            "maxCollisionSubsteps=0\n"
            "minDistanceForContact=0.001\n"
            "breakStiffnessPower=1\n"
            "resolverVersion=0\n"
            "Physics Bodies\n");
  SmallWorld w;
  PhysicsBody& b = w.Ball({1.0f, 2.0f, 3.0f});
  std::string text = w.world.StatsToString();
  EXPECT_EQ(text.substr(text.find("Physics Bodies\n") + 15), "0:" + b.StatsToString());
}

}  // namespace
