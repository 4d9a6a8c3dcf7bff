// The stepping world: registry, the fixed-step loop cut at times of impact, pairwise resolution
// with its events and cancellation, and the guards of the loop (bad step lengths, times of impact
// above 1, unbounded sub-steps, re-entrant steps, unknown resolvers). The worlds are frictionless
// and elastic, so every expected value follows from the times of impact by hand.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "physics/collision_event.h"
#include "world_fixture.h"

namespace {

using engine::Vector3;
using physics_world_test::SameBits;
using physics_world_test::SmallWorld;
using physics_world_test::WarningCounter;
using VQPhysics::Collision;
using VQPhysics::PhysicsBody;
using VQPhysics::PhysicsWorld;

// --- registry ---

TEST(PhysicsWorldRegistryTest, AddsOnceInOrderAndIgnoresNull) {
  SmallWorld w;
  PhysicsBody& a = w.Ball({0.0f, 0.0f, 0.0f});
  PhysicsBody& b = w.Ball({3.0f, 0.0f, 0.0f});
  w.world.AddPhysicsBody(&a);
  w.world.AddPhysicsBody(nullptr);
  ASSERT_EQ(w.world.physicsBodies.size, 2);
  EXPECT_EQ(w.world.physicsBodies.Get(0), &a);
  EXPECT_EQ(w.world.physicsBodies.Get(1), &b);
  EXPECT_FALSE(w.world.ContainsBody(nullptr));

  w.world.RemovePhysicsBody(&a);
  w.world.RemovePhysicsBody(&a);  // no longer registered: nothing to remove
  w.world.RemovePhysicsBody(nullptr);
  EXPECT_FALSE(w.world.ContainsBody(&a));
  ASSERT_EQ(w.world.physicsBodies.size, 1);
  EXPECT_EQ(w.world.physicsBodies.Get(0), &b);

  w.world.ClearAllBodies();
  EXPECT_EQ(w.world.physicsBodies.size, 0);
}

TEST(PhysicsWorldRegistryTest, RefusesBodiesItCannotSimulate) {
  struct Case {
    const char* what;
    bool dynamic;
    bool sphere;
    float radius;
    float mass;
  };
  const Case cases[] = {
      {"no shape", false, false, 0.0f, 1.0f},  {"dynamic segment", true, false, 0.0f, 1.0f},
      {"zero radius", true, true, 0.0f, 1.0f}, {"zero mass", true, true, 0.5f, 0.0f},
      {"NaN radius", true, true, NAN, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsWorld world;
    PhysicsBody body;
    body.type = c.dynamic ? VQPhysics::PhysicsBodyType::DynamicBody : VQPhysics::PhysicsBodyType::StaticBody;
    if (c.sphere) {
      auto s = std::make_shared<VQPhysics::SphereShape>();
      s->radius = c.radius;
      s->mass = c.mass;
      body.shape = s;
    } else if (c.dynamic) {
      body.shape = std::make_shared<VQPhysics::LineShape>();
    }
    EXPECT_THROW(world.AddPhysicsBody(&body), VQPhysics::InvalidPhysicsBodyError);
    EXPECT_EQ(world.physicsBodies.size, 0);
  }
}

// --- the fixed step ---

TEST(PhysicsWorldStepTest, EmptyWorldStepsQuietly) {
  PhysicsWorld world;
  int events = 0;
  world.onCollision.Add([&](Collision&) { ++events; });
  world.Step(0.5f);
  EXPECT_EQ(events, 0);
}

// A at 0 moving at 2 m/s meets B (at rest at 2) when its centre reaches 1: time of impact 0.5 of
// the 1 s step. The sub-step is 0.5 s: C moves 0.5 m, A and B wait for their resolution, which puts
// A at the impact and exchanges the speeds; the final 0.5 s then moves B 1 m and C another 0.5 m.
TEST(PhysicsWorldStepTest, HeadOnHitIsCutAtItsTimeOfImpact) {
  SmallWorld w;
  PhysicsBody& a = w.Ball({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f});
  PhysicsBody& b = w.Ball({2.0f, 0.0f, 0.0f});
  PhysicsBody& c = w.Ball({0.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 0.0f});
  std::vector<Collision> before, after;
  std::vector<Vector3> cAtEvent;
  w.world.onCollision.Add([&](Collision& col) {
    before.push_back(col);
    cAtEvent.push_back(c.currentTransform.position);
  });
  w.world.onAfterCollision.Add([&](Collision& col) { after.push_back(col); });

  w.world.Step(1.0f);

  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(before[0].body1.body, &a);
  EXPECT_EQ(before[0].body2.body, &b);
  EXPECT_TRUE(SameBits(before[0].timeOfImpact, 0.5f));
  EXPECT_TRUE(SameBits(before[0].currentWorldTimeOfImpact, 0.5f));
  EXPECT_EQ(before[0].resolverVersion, 0);
  EXPECT_TRUE(SameBits(before[0].body1.transformAtCollision.position, Vector3{1.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(SameBits(cAtEvent[0], Vector3{0.5f, 0.0f, 5.0f}));

  EXPECT_TRUE(SameBits(a.currentTransform.position, Vector3{1.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(SameBits(a.myMotion.velocity, Vector3{0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(SameBits(b.currentTransform.position, Vector3{3.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(SameBits(b.myMotion.velocity, Vector3{2.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(SameBits(c.currentTransform.position, Vector3{1.0f, 0.0f, 5.0f}));
}

// A ball at 2 m/s towards a segment on x = 2 touches it with its centre at 1.5: time of impact
// 0.75, stamped 0.75 s; it comes back at 2 m/s and ends the step at 1.5 - 2 * 0.25 = 1.
TEST(PhysicsWorldStepTest, CushionHitReflectsAtTheImpact) {
  SmallWorld w;
  PhysicsBody& ball = w.Ball({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f});
  PhysicsBody& cushion = w.Cushion({2.0f, 0.0f, -1.0f}, {2.0f, 0.0f, 1.0f});
  std::vector<Collision> seen;
  w.world.onCollision.Add([&](Collision& col) { seen.push_back(col); });

  w.world.Step(1.0f);

  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].body1.body, &ball);
  EXPECT_EQ(seen[0].body2.body, &cushion);
  EXPECT_TRUE(SameBits(seen[0].timeOfImpact, 0.75f));
  EXPECT_TRUE(SameBits(seen[0].currentWorldTimeOfImpact, 0.75f));
  EXPECT_TRUE(SameBits(ball.myMotion.velocity.x, -2.0f));
  EXPECT_TRUE(SameBits(ball.currentTransform.position, Vector3{1.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(SameBits(cushion.currentTransform.position, Vector3{0.0f, 0.0f, 0.0f}));
}

// Three impacts in one 1 s step: A (2 m/s) meets B at rest at 0.5 s, C (4 m/s) meets a cushion on
// x = 3.5 at 0.75 s, and B, sent off at 2 m/s, meets F at rest at 0.875 s. With three time-of-impact
// sub-steps each impact is resolved at its own time and the rest of the step moves F and C on. With
// the default 0 the second iteration is final: every body but C (the earliest collision's) moves by
// the whole 0.5 s left, so B runs 0.25 m into F, and both collisions then detected are resolved,
// stamped at the end of the step, which puts B back at its impact.
TEST(PhysicsWorldStepTest, SubStepsCutEachImpactUntilTheFinalIteration) {
  struct Case {
    int maxCollisionSubsteps;
    float stamps[3];
    float bx, fx, cx;  // end positions
  };
  const Case cases[] = {{2, {0.5f, 0.75f, 0.875f}, 2.75f, 4.0f, 2.0f},
                        {0, {0.5f, 1.0f, 1.0f}, 2.75f, 3.75f, 3.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.maxCollisionSubsteps);
    SmallWorld w;
    w.world.maxCollisionSubsteps = k.maxCollisionSubsteps;
    PhysicsBody& a = w.Ball({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f});
    PhysicsBody& b = w.Ball({2.0f, 0.0f, 0.0f});
    PhysicsBody& f = w.Ball({3.75f, 0.0f, 0.0f});
    PhysicsBody& c = w.Ball({0.0f, 0.0f, 5.0f}, {4.0f, 0.0f, 0.0f});
    w.Cushion({3.5f, 0.0f, 4.0f}, {3.5f, 0.0f, 6.0f});
    std::vector<float> stamps;
    int after = 0;
    w.world.onCollision.Add([&](Collision& col) { stamps.push_back(col.currentWorldTimeOfImpact); });
    w.world.onAfterCollision.Add([&](Collision&) { ++after; });

    w.world.Step(1.0f);

    ASSERT_EQ(stamps.size(), 3u);
    EXPECT_EQ(after, 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(SameBits(stamps[i], k.stamps[i])) << i;
    EXPECT_TRUE(SameBits(a.currentTransform.position, Vector3{1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(a.myMotion.velocity, Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(b.currentTransform.position, Vector3{k.bx, 0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(b.myMotion.velocity, Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(f.currentTransform.position, Vector3{k.fx, 0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(f.myMotion.velocity, Vector3{2.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(c.currentTransform.position, Vector3{k.cx, 0.0f, 5.0f}));
    EXPECT_TRUE(SameBits(c.myMotion.velocity, Vector3{-4.0f, 0.0f, 0.0f}));
  }
}

// A cancelled collision is neither resolved nor followed by onAfterCollision, and its bodies are
// not advanced: the head-on pair stays where it was while C moves through the whole step.
TEST(PhysicsWorldStepTest, CancelledCollisionLeavesItsBodiesInPlace) {
  SmallWorld w;
  PhysicsBody& a = w.Ball({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f});
  PhysicsBody& b = w.Ball({2.0f, 0.0f, 0.0f});
  PhysicsBody& c = w.Ball({0.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 0.0f});
  int raised = 0, afterRaised = 0;
  w.world.onCollision.Add([&](Collision& col) {
    ++raised;
    col.isCanceled = true;
  });
  // A later callback sees the record as the first one left it.
  bool sawCancel = false;
  w.world.onCollision.Add([&](Collision& col) { sawCancel = col.isCanceled; });
  w.world.onAfterCollision.Add([&](Collision&) { ++afterRaised; });

  w.world.Step(1.0f);

  EXPECT_EQ(raised, 2);  // the time-of-impact iteration and the final one
  EXPECT_EQ(afterRaised, 0);
  EXPECT_TRUE(sawCancel);
  EXPECT_TRUE(SameBits(a.currentTransform.position, Vector3{0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(SameBits(a.myMotion.velocity, Vector3{2.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(SameBits(b.currentTransform.position, Vector3{2.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(SameBits(c.currentTransform.position, Vector3{1.0f, 0.0f, 5.0f}));
}

TEST(PhysicsWorldStepTest, StaticAndInactiveBodiesAreNotAdvanced) {
  SmallWorld w;
  PhysicsBody& moving = w.Ball({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
  PhysicsBody& inactive = w.Ball({0.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 0.0f});
  inactive.shape->isActive = false;
  PhysicsBody& flagged = w.Ball({0.0f, 0.0f, 6.0f}, {1.0f, 0.0f, 0.0f});
  flagged.isActive = false;  // the body's own flag is not the world's business
  w.world.Step(0.5f);
  EXPECT_TRUE(SameBits(moving.currentTransform.position.x, 0.5f));
  EXPECT_TRUE(SameBits(inactive.currentTransform.position.x, 0.0f));
  EXPECT_TRUE(SameBits(flagged.currentTransform.position.x, 0.5f));
}

// NaN, infinite and negative times return at once; zero is a no-op.
TEST(PhysicsWorldStepTest, BadDeltaTimesChangeNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float dt : {std::numeric_limits<float>::quiet_NaN(), inf, -inf, -1.0f, -0.0f, 0.0f}) {
    SCOPED_TRACE(dt);
    SmallWorld w;
    PhysicsBody& a = w.Ball({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f});
    w.Ball({1.0f, 0.0f, 0.0f});  // overlapping: a real step would resolve it
    int events = 0;
    w.world.onCollision.Add([&](Collision&) { ++events; });
    w.world.Step(dt);
    w.world.StepInternal(dt, 3.0f);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(SameBits(a.currentTransform.position, Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(a.myMotion.velocity, Vector3{2.0f, 0.0f, 0.0f}));
  }
}

// Balls that overlap deeply and close slowly report a time of impact of 5 (|t| of a contact 5 s in
// the past). The sub-step is capped at the time left: C moves 1 m in the 1 s step, not 5 m.
TEST(PhysicsWorldStepTest, TimeOfImpactAboveOneIsCappedToTheStep) {
  SmallWorld w;
  w.Ball({0.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f});
  w.Ball({0.5f, 0.0f, 0.0f});
  PhysicsBody& c = w.Ball({0.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 0.0f});
  float toi = 0.0f;
  w.world.onCollision.Add([&](Collision& col) { toi = col.timeOfImpact; });
  w.world.Step(1.0f);
  EXPECT_GT(toi, 1.0f);
  EXPECT_TRUE(SameBits(c.currentTransform.position.x, 1.0f));
}

// Touching balls closing at once give a time of impact of 0 again and again while a callback keeps
// cancelling; even with maxCollisionSubsteps at its top the step ends after the bounded number of
// time-of-impact sub-steps and one final iteration.
TEST(PhysicsWorldStepTest, RepeatedZeroTimesOfImpactEndTheStep) {
  SmallWorld w;
  w.Ball({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
  w.Ball({1.0f, 0.0f, 0.0f});
  w.world.maxCollisionSubsteps = INT_MAX;
  std::int64_t raised = 0;
  w.world.onCollision.Add([&](Collision& col) {
    ++raised;
    col.isCanceled = true;
  });
  w.world.Step(1.0f);
  // Iterations k = 0 .. kMaxTimeOfImpactSubsteps take a zero sub-step; the next one is final.
  EXPECT_EQ(raised, PhysicsWorld::kMaxTimeOfImpactSubsteps + 2);
}

// resolverVersion 7 selects no resolver: applying the empty resolution would put both balls at the
// origin at rest; instead the collision stays unresolved, with one warning per collision.
TEST(PhysicsWorldStepTest, UnknownResolverVersionLeavesTheCollisionUnresolved) {
  SmallWorld w;
  PhysicsBody& a = w.Ball({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f});
  PhysicsBody& b = w.Ball({2.0f, 0.0f, 0.0f});
  w.world.resolverVersion = 7;
  int before = 0, after = 0;
  w.world.onCollision.Add([&](Collision& col) {
    ++before;
    EXPECT_EQ(col.resolverVersion, 7);
  });
  w.world.onAfterCollision.Add([&](Collision&) { ++after; });
  WarningCounter warnings;
  w.world.Step(1.0f);
  EXPECT_EQ(before, 2);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(warnings.count, 2);
  EXPECT_TRUE(SameBits(a.currentTransform.position, Vector3{0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(SameBits(a.myMotion.velocity, Vector3{2.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(SameBits(b.currentTransform.position, Vector3{2.0f, 0.0f, 0.0f}));
}

// A callback may set resolverVersion on the record it is given; that choice is honoured.
TEST(PhysicsWorldStepTest, CallbackChoosesTheResolver) {
  SmallWorld w;
  w.Ball({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f});
  PhysicsBody& b = w.Ball({2.0f, 0.0f, 0.0f});
  int version = -1;
  w.world.onCollision.Add([&](Collision& col) { col.resolverVersion = 1; });
  w.world.onAfterCollision.Add([&](Collision& col) { version = col.resolverVersion; });
  w.world.Step(1.0f);
  EXPECT_EQ(version, 1);
  EXPECT_GT(b.myMotion.velocity.x, 0.0f);
}

// --- events and re-entrance ---

TEST(CollisionEventTest, RaiseWalksASnapshotAndRemovesByToken) {
  VQPhysics::CollisionEvent<int> event;
  std::vector<int> calls;
  VQPhysics::CallbackToken second{};
  VQPhysics::CallbackToken third{};
  event.Add([&](int& v) {
    calls.push_back(1);
    v += 1;
    if (third.id == 0) third = event.Add([&](int&) { calls.push_back(3); });
    event.Remove(second);
  });
  second = event.Add([&](int& v) { calls.push_back(v == 1 ? 2 : -2); });
  EXPECT_EQ(event.Count(), 2);

  int record = 0;
  event.Raise(record);  // the snapshot still holds the second callback; the third is not in it
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_EQ(event.Count(), 2);

  calls.clear();
  event.Raise(record);
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));

  EXPECT_FALSE(event.Remove(second));  // already gone
  EXPECT_EQ(event.Add(nullptr).id, 0u);
  event.Clear();
  EXPECT_EQ(event.Count(), 0);
}

TEST(PhysicsWorldEventsTest, DelegateCountAndClear) {
  PhysicsWorld world;
  EXPECT_EQ(world.CollisionDelegateCount(), 0);
  auto token = world.onCollision.Add([](Collision&) {});
  world.onAfterCollision.Add([](Collision&) {});
  world.onCollisionGroup.Add([](VQPhysics::VQBetterList<Collision>&) {});
  EXPECT_EQ(world.CollisionDelegateCount(), 1);
  world.onCollision.Remove(token);
  EXPECT_EQ(world.CollisionDelegateCount(), 0);
  world.ClearAllDelegates();
  EXPECT_EQ(world.onAfterCollision.Count(), 0);
  EXPECT_EQ(world.onCollisionGroup.Count(), 0);
}

TEST(PhysicsWorldEventsTest, SteppingFromACallbackIsATypedError) {
  SmallWorld w;
  w.Ball({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f});
  w.Ball({2.0f, 0.0f, 0.0f});
  int refused = 0;
  VQPhysics::EnumStepSequence window = w.world.EnumStep(1.0f, 0.1f, 0.0f);
  w.world.onCollision.Add([&](Collision&) {
    auto attempt = [&](auto&& call) {
      try {
        call();
      } catch (const VQPhysics::PhysicsWorldBusyError&) {
        ++refused;
      }
    };
    attempt([&] { w.world.Step(0.1f); });
    attempt([&] { w.world.StepInternal(0.1f, 0.0f); });
    attempt([&] { w.world.Step(1.0f, 0.1f, 0.0f); });
    attempt([&] { w.world.EnumStep(1.0f, 0.1f, 0.0f); });
    attempt([&] { window.MoveNext(); });
  });
  w.world.Step(1.0f);
  EXPECT_EQ(refused, 5);

  // Uncaught, the error leaves the outer step; the world is usable afterwards.
  SmallWorld v;
  v.Ball({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f});
  v.Ball({2.0f, 0.0f, 0.0f});
  auto token = v.world.onCollision.Add([&](Collision&) { v.world.Step(0.1f); });
  EXPECT_THROW(v.world.Step(1.0f), VQPhysics::PhysicsWorldBusyError);
  v.world.onCollision.Remove(token);
  EXPECT_NO_THROW(v.world.Step(1.0f));
}

// Registry changes asked for by a callback wait for the end of the step: the removed ball still
// moves through the whole step, the added one does not move at all in it.
TEST(PhysicsWorldEventsTest, RegistryChangesFromACallbackTakeEffectWhenTheStepEnds) {
  SmallWorld w;
  w.Ball({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f});
  w.Ball({2.0f, 0.0f, 0.0f});
  PhysicsBody& c = w.Ball({0.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 0.0f});
  auto extra = std::make_unique<PhysicsBody>(*w.bodies[0]);
  extra->currentTransform.position = Vector3{0.0f, 0.0f, -5.0f};
  int sizeDuringStep = -1;
  w.world.onCollision.Add([&](Collision&) {
    w.world.RemovePhysicsBody(&c);
    w.world.AddPhysicsBody(extra.get());
    sizeDuringStep = w.world.physicsBodies.size;
  });
  w.world.Step(1.0f);
  EXPECT_EQ(sizeDuringStep, 3);
  EXPECT_TRUE(SameBits(c.currentTransform.position.x, 1.0f));
  EXPECT_TRUE(SameBits(extra->currentTransform.position.x, 0.0f));
  EXPECT_FALSE(w.world.ContainsBody(&c));
  EXPECT_TRUE(w.world.ContainsBody(extra.get()));
}

}  // namespace
