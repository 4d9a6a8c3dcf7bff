// Stepping the world component: each update mode under the engine's frame loop, the fixed-rate
// operation's leftover fraction, the long-window stepping driven one resumption at a time, and the
// collision counters line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/time.h"
#include "physics/collision_detection.h"
#include "tests/physics_scene/scene_test_support.h"

namespace physics_scene_test {
namespace {

using VQPhysics::VQPWorld;
using UpdateMode = VQPWorld::UpdateMode;

// Two identical tables side by side: `tested` steps in the mode under test, `reference` is driven
// by the test through KXUpdate, so the two must agree to the bit. A ball rolls at a cushion chain.
class WorldSteppingTest : public SceneTest {
 protected:
  struct Table {
    VQPWorld* world = nullptr;
    VQPhysics::VQPBody* ball = nullptr;
    VQPhysics::VQPBody* other = nullptr;
  };

  Table MakeTable(const std::string& name, UpdateMode mode) {
    Table t;
    engine::GameObject& root = engine::GameObject::Create(name);
    t.world = &root.AddComponent<VQPWorld>();
    t.world->updateMode = mode;
    t.world->physicWorld.worldConstants.floorPhysicsDefinitions->dynamicFrictionCoefficient = 0.2f;
    t.world->physicWorld.worldConstants.floorPhysicsDefinitions->rollingFrictionCoefficient = 0.01f;
    t.world->defaultBodyDefinitions->restitutionCoefficient = 0.8f;
    t.world->defaultBodyDefinitions->coefficientOfRestitutionPriority = 1.0f;
    t.ball = &AddBall(root, "Ball", {0.0f, 0.0f, 0.0f});
    t.ball->body.physicsDefinitions->restitutionCoefficient = 0.95f;
    t.other = &AddBall(root, "Other", {0.3f, 0.0f, 0.01f});
    engine::GameObject& rail = root.CreateChild("Rail");
    rail.AddComponent<VQPhysics::VQPCompositeLineCollider>();
    AddLine(rail, "A", {0.6f, 0.0f, -0.5f}, {0.6f, 0.0f, 0.5f});
    AddLine(rail, "B", {-0.6f, 0.0f, 0.5f}, {0.6f, 0.0f, 0.5f});
    t.world->InitializeWorldFromChildren();
    t.ball->body.myMotion.velocity = {2.0f, 0.0f, 0.3f};
    return t;
  }

  static void ExpectSameState(const Table& a, const Table& b, const std::string& what) {
    for (auto pick : {&Table::ball, &Table::other}) {
      const auto& x = (a.*pick)->body;
      const auto& y = (b.*pick)->body;
      EXPECT_EQ(Bits(x.currentTransform.position.x), Bits(y.currentTransform.position.x)) << what;
      EXPECT_EQ(Bits(x.currentTransform.position.z), Bits(y.currentTransform.position.z)) << what;
      EXPECT_EQ(Bits(x.myMotion.velocity.x), Bits(y.myMotion.velocity.x)) << what;
      EXPECT_EQ(Bits(x.myMotion.velocity.z), Bits(y.myMotion.velocity.z)) << what;
      EXPECT_EQ(Bits(x.myMotion.angularVelocity.x), Bits(y.myMotion.angularVelocity.x)) << what;
    }
  }
};

TEST_F(WorldSteppingTest, EachUpdateModeStepsFromTheRightEngineCall) {
  struct Case {
    UpdateMode mode;
    int steps;    // KXUpdate calls the component makes over four frames of 0.05 s
    float delta;  // with this step length
  };
  // Fixed steps of 0.02 s: 0.2 s of frames hold ten of them.
  const Case cases[] = {{UpdateMode::FixedStepUpdate, 10, 0.02f},
                        {UpdateMode::FrameUpdate, 4, 0.05f},
                        {UpdateMode::KXUpdate, 0, 0.0f},
                        {UpdateMode::None, 0, 0.0f},
                        {UpdateMode::MatchUpdate, 0, 0.0f}};
  for (const Case& c : cases) {
    engine::FrameDriver::ResetForTests();
    VQPhysics::RegisterPhysicsSceneComponents();
    engine::Time::SetFixedDeltaTime(0.02f);
    Table tested = MakeTable("Tested", c.mode);
    Table reference = MakeTable("Reference", UpdateMode::KXUpdate);
    const std::string what = std::to_string(static_cast<int>(c.mode));
    EXPECT_EQ(engine::FrameDriver::RunFrames(4, 0.05f), 4) << what;
    for (int i = 0; i < c.steps; ++i) reference.world->KXUpdate(c.delta);
    ExpectSameState(tested, reference, what);
    if (c.steps > 0) {
      EXPECT_NE(tested.ball->body.currentTransform.position.x, 0.0f) << what << ": the ball moved";
    } else {
      EXPECT_EQ(tested.ball->body.currentTransform.position.x, 0.0f) << what << ": nothing stepped it";
    }
  }
}

TEST_F(WorldSteppingTest, UpdateWithTimestepRunsWholeStepsAndReturnsTheFractionLeft) {
  Table tested = MakeTable("Tested", UpdateMode::KXUpdate);
  Table reference = MakeTable("Reference", UpdateMode::KXUpdate);
  tested.world->kxUpdateNumberPerSec = 10.0f;
  tested.world->printCollisionStats = true;  // one log line per KXUpdate, so the steps can be counted
  auto steps = [&] { return Lines(engine::LogType::Log).size(); };

  // Below one step: nothing runs; the fraction of a step accumulated so far comes back.
  EXPECT_NEAR(tested.world->UpdateWithTimestep(0.04f), 0.4f, 1e-6f);
  EXPECT_EQ(steps(), 0u);
  // 0.04 + 0.21 = 0.25: two steps of 0.1, half a step left.
  EXPECT_NEAR(tested.world->UpdateWithTimestep(0.21f), 0.5f, 1e-5f);
  EXPECT_EQ(steps(), 2u);
  EXPECT_NEAR(tested.world->currentTime(), 0.05f, 1e-6f);
  // 0.05 + 0.25 = 0.3: three steps, nothing left.
  EXPECT_NEAR(tested.world->UpdateWithTimestep(0.25f), 0.0f, 1e-5f);
  EXPECT_EQ(steps(), 5u);

  for (int i = 0; i < 5; ++i) reference.world->KXUpdate(0.1f);
  ExpectSameState(tested, reference, "five steps of 0.1 s");
}

// The leftover fraction to the bit, in single precision as the operation computes it: the step
// count is the floor of the accumulated time over the step, so a quotient that rounds up to a whole
// number runs that many steps and can leave a time (and a fraction) just below zero.
TEST_F(WorldSteppingTest, UpdateWithTimestepLeftoverToTheBit) {
  struct Call {
    float deltaTime;
    float fraction;     // returned
    std::size_t steps;  // KXUpdate calls so far
  };
  struct Case {
    float perSecond;
    std::vector<Call> calls;
  };
  const Case cases[] = {
      // Two calls of 0.25 at 10 per second: two steps and 0.5 (one ulp below), then three and 0.
      {10.0f, {{0.25f, 0x1.fffffep-2f, 2}, {0.25f, 0.0f, 5}}},
      {10.0f, {{0.04f, 0x1.999998p-2f, 0}, {0.21f, 0x1.fffffep-2f, 2}}},
      {3.0f, {{1.0f, 0.0f, 3}, {1.0f, 0.0f, 6}}},
      // 0.05 s over steps of 1/60 s gives the quotient 3 exactly: three steps, a little less than
      // nothing left.
      {60.0f, {{0.05f, -0x1.dffffep-23f, 3}, {0.05f, 0x1.fffff4p-1f, 5}}},
      {7.0f, {{0.5f, 0x1.ffffeep-2f, 3}, {0.5f, 0x1.ffffeep-1f, 6}, {0.5f, 0x1.ffffd2p-2f, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perSecond);
    lines_.clear();
    Table t = MakeTable("Tested", UpdateMode::KXUpdate);
    t.world->kxUpdateNumberPerSec = c.perSecond;
    t.world->printCollisionStats = true;  // one log line per KXUpdate
    for (const Call& call : c.calls) {
      EXPECT_EQ(Bits(t.world->UpdateWithTimestep(call.deltaTime)), Bits(call.fraction)) << call.deltaTime;
      EXPECT_EQ(Lines(engine::LogType::Log).size(), call.steps) << call.deltaTime;
    }
  }
  // The long-window form leaves the same fraction of its own step.
  Table t = MakeTable("Integrated", UpdateMode::MatchUpdate);
  EXPECT_EQ(Bits(t.world->UpdateWithIntegrateTimestep(0.05f, 1.0f / 60.0f, 0.2f)), Bits(-0x1.dffffep-23f));
  EXPECT_EQ(Bits(t.world->currentTime()), Bits(-0x1p-28f));
}

TEST_F(WorldSteppingTest, UpdateWithIntegrateTimestepStartsAWindowThenResumesItOncePerStepDue) {
  Table tested = MakeTable("Tested", UpdateMode::MatchUpdate);
  Table reference = MakeTable("Reference", UpdateMode::KXUpdate);
  const float step = 0.05f, window = 0.2f;
  const VQPhysics::PhysicsBody::Transform start = tested.ball->body.currentTransform;

  // One step due and no running window: it is only started, nothing moves.
  EXPECT_NEAR(tested.world->UpdateWithIntegrateTimestep(step, step, window), 0.0f, 1e-6f);
  ASSERT_TRUE(tested.world->worldEnumerator.has_value());
  EXPECT_EQ(tested.ball->body.currentTransform.position, start.position);

  // Each further step due resumes it once; the same as resuming a window of the reference world.
  auto seq = reference.world->physicWorld.EnumStep(window, step, 0.0f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(tested.world->UpdateWithIntegrateTimestep(step, step, window), 0.0f, 1e-6f);
    ASSERT_TRUE(seq.MoveNext()) << i;
    ExpectSameState(tested, reference, "resumption " + std::to_string(i));
    EXPECT_TRUE(tested.world->worldEnumerator.has_value()) << i;
  }
  // The window is done: the next call finds it finished and drops it, the one after starts anew.
  EXPECT_FALSE(seq.MoveNext());
  tested.world->UpdateWithIntegrateTimestep(step, step, window);
  EXPECT_FALSE(tested.world->worldEnumerator.has_value());
  tested.world->UpdateWithIntegrateTimestep(step, step, window);
  EXPECT_TRUE(tested.world->worldEnumerator.has_value());
  ExpectSameState(tested, reference, "no step between windows");

  // Below one step due nothing happens; the fraction comes back.
  EXPECT_NEAR(tested.world->UpdateWithIntegrateTimestep(0.02f, step, window), 0.4f, 1e-5f);
  tested.world->ClearWorldEnumerator();
  EXPECT_FALSE(tested.world->worldEnumerator.has_value());
}

TEST_F(WorldSteppingTest, CollisionStatsLineFollowsEachStepWhenSwitchedOn) {
  Table t = MakeTable("Tested", UpdateMode::KXUpdate);
  t.world->KXUpdate(0.01f);
  EXPECT_TRUE(Lines(engine::LogType::Log).empty()) << "off by default";
  t.world->printCollisionStats = true;
  // Counters left over from before are cleared ahead of each step.
  VQPhysics::CollisionDetection::stats.ballBallCheck = 1000000;
  VQPhysics::CollisionDetection::stats.ballLineAABBFail = 1000000;
  for (int i = 0; i < 3; ++i) t.world->KXUpdate(0.01f);
  EXPECT_LT(VQPhysics::CollisionDetection::stats.ballBallCheck, 1000);
  EXPECT_LT(VQPhysics::CollisionDetection::stats.ballLineAABBFail, 1000);
  const std::vector<std::string> lines = Lines(engine::LogType::Log);
  ASSERT_EQ(lines.size(), 3u);
  // The last line, character for character, from the counters the step left.
  const VQPhysics::CollisionStats& s = VQPhysics::CollisionDetection::stats;
  const auto n = [](std::int32_t v) { return std::to_string(v); };
  EXPECT_EQ(lines.back(), "BallBall - aabb=" + n(s.ballBallAABBFail) + ",check=" + n(s.ballBallCheck) +
                              " BallLine - aabb=" + n(s.ballLineAABBFail) + ",check=" + n(s.ballLineCheck) +
                              " - Sweep(items:" + n(s.sweepItems) + " checks:" + n(s.sweepChecks) +
                              " potential:" + n(s.sweepPotentialCollisions) +
                              " sortIter:" + n(s.sortIterations) + ")");
  for (const std::string& line : lines) {
    int v[8] = {};
    int used = 0;
    const int read = std::sscanf(line.c_str(),
                                 "BallBall - aabb=%d,check=%d BallLine - aabb=%d,check=%d - "
                                 "Sweep(items:%d checks:%d potential:%d sortIter:%d)%n",
                                 &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &used);
    EXPECT_EQ(read, 8) << line;
    EXPECT_EQ(used, static_cast<int>(line.size())) << line;
    EXPECT_EQ(v[4], 3) << "three bodies in the sweep: " << line;
  }
}

}  // namespace
}  // namespace physics_scene_test
