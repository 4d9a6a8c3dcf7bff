// Cluster resolution: a ball striking one ball of a touching group is resolved as a short spring
// contact of every dynamic ball. Checked through the step (which path it takes, which events) and
// on the resolvers directly (events, cancellation, the zero-step path, the speed limit, spin, and
// the guards for coincident centres and equal velocities).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "world_fixture.h"

namespace VQPhysics {

// Reaches the world's private detection pass and cluster resolvers for these tests.
struct PhysicsWorldTestAccess {
  // The collision group of one detection pass over dt, as the step builds it.
  static VQBetterList<Collision>& Group(PhysicsWorld& w, float dt) {
    w.DetectCollisionsAndContactsBroadPhase(CollisionsAndContactsSettings{dt, w.minDistanceForContact, 0.0f});
    Collision first = PhysicsWorld::GetFirstCollision(w.collisions);
    return w.GetCollisionGroup(w.collisions, first);
  }
  static void Force(PhysicsWorld& w, VQBetterList<Collision>& g) { w.ResolveCollisionGroupForce(g); }
  static void ForceWithSpin(PhysicsWorld& w, VQBetterList<Collision>& g) {
    w.ResolveCollisionGroupForceWithSpin(g);
  }
  static void Averaging(PhysicsWorld& w, VQBetterList<Collision>& g) { w.ResolveCollisionGroup(g); }
};

}  // namespace VQPhysics

namespace {

using engine::Vector3;
using physics_world_test::SameBits;
using physics_world_test::SmallWorld;
using VQPhysics::Collision;
using VQPhysics::PhysicsBody;
using VQPhysics::PhysicsWorldTestAccess;
using VQPhysics::VQBetterList;

constexpr float kR = 0.028575f;
constexpr float kM = 0.17f;

// Striker A at 2 m/s towards B, slightly off centre; C and D sit behind B at +-30 degrees, each
// 0.05 mm into B and into each other (so they push apart at once); E rolls far away on its own.
struct Cluster {
  SmallWorld w;
  PhysicsBody* a;
  PhysicsBody* b;
  PhysicsBody* c;
  PhysicsBody* d;
  PhysicsBody* e;
  Cluster() {
    w.ball_->restitutionCoefficient = 0.95f;
    w.ball_->dynamicFrictionCoefficient = 0.06f;
    a = &w.Ball({-0.08f, 0.0f, 0.012f}, {2.0f, 0.0f, 0.0f}, kR, kM);
    b = &w.Ball({0.0f, 0.0f, 0.0f}, {}, kR, kM);
    c = &w.Ball({0.04945f, 0.0f, 0.02855f}, {}, kR, kM);
    d = &w.Ball({0.04945f, 0.0f, -0.02855f}, {}, kR, kM);
    e = &w.Ball({0.0f, 0.0f, 1.0f}, {0.5f, 0.0f, 0.0f}, kR, kM);
    w.world.useForceResolution = true;
  }
};

float Speed(const PhysicsBody* body) {
  const Vector3& v = body->myMotion.velocity;
  return std::sqrt((v.y * v.y + v.x * v.x) + v.z * v.z);
}

bool AllFinite(const SmallWorld& w) {
  for (const auto& b : w.bodies) {
    const auto& p = b->currentTransform.position;
    const auto& v = b->myMotion.velocity;
    const auto& s = b->myMotion.angularVelocity;
    for (float f : {p.x, p.y, p.z, v.x, v.y, v.z, s.x, s.y, s.z}) {
      if (!std::isfinite(f)) return false;
    }
  }
  return true;
}

TEST(ClusterPathTest, StepChoosesTheClusterOnlyWhenAllowed) {
  for (bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "useForceResolution on" : "off");
    Cluster k;
    k.w.world.useForceResolution = allowed;
    int groups = 0, after = 0;
    std::vector<int> groupSizes;
    k.w.world.onCollisionGroup.Add([&](VQBetterList<Collision>& g) {
      ++groups;
      groupSizes.push_back(g.size);
    });
    k.w.world.onAfterCollision.Add([&](Collision&) { ++after; });
    k.w.world.Step(1.0f / 60.0f);
    if (allowed) {
      EXPECT_GE(groups, 1);
      EXPECT_EQ(groupSizes[0], 1);  // the group holds the earliest collision only
      EXPECT_EQ(after, 0);          // no onAfterCollision for a cluster
      EXPECT_GT(k.c->myMotion.velocity.x, 0.0f);
      EXPECT_GT(k.d->myMotion.velocity.x, 0.0f);
    } else {
      EXPECT_EQ(groups, 0);
      EXPECT_GE(after, 1);
    }
  }
}

TEST(ClusterResolverTest, PushesTheClusterApartWithinTheStrikersSpeed) {
  for (bool withSpin : {false, true}) {
    SCOPED_TRACE(withSpin ? "with spin" : "force only");
    Cluster k;
    k.w.world.updateAngularVelocityInMultiBodyResolution = withSpin;
    auto& group = PhysicsWorldTestAccess::Group(k.w.world, 1.0f / 60.0f);
    ASSERT_EQ(group.size, 1);
    const Collision impact = group.Get(0);
    std::vector<Collision> seen;
    k.w.world.onCollision.Add([&](Collision& c) { seen.push_back(c); });
    int groups = 0;
    k.w.world.onCollisionGroup.Add([&](VQBetterList<Collision>&) { ++groups; });

    if (withSpin) {
      PhysicsWorldTestAccess::ForceWithSpin(k.w.world, group);
    } else {
      PhysicsWorldTestAccess::Force(k.w.world, group);
    }

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body1.body, impact.body1.body);
    EXPECT_EQ(groups, 1);
    EXPECT_TRUE(AllFinite(k.w));
    // With everything else at rest the speed limit is the striker's 2 m/s.
    for (PhysicsBody* body : {k.a, k.b, k.c, k.d}) EXPECT_LE(Speed(body), 2.0f);
    EXPECT_GT(k.c->myMotion.velocity.z, 0.0f);
    EXPECT_LT(k.d->myMotion.velocity.z, 0.0f);
    EXPECT_LT(k.a->myMotion.velocity.x, 2.0f);
    // E takes part in the sub-steps (it moves) but touches nothing.
    EXPECT_GT(k.e->currentTransform.position.x, 0.0f);
    EXPECT_TRUE(SameBits(k.e->myMotion.velocity, Vector3{0.5f, 0.0f, 0.0f}));
    // Spins change only through the friction step.
    bool spun = false;
    for (PhysicsBody* body : {k.a, k.b, k.c, k.d})
      spun = spun || !(body->myMotion.angularVelocity == Vector3{});
    EXPECT_EQ(spun, withSpin);
  }
}

TEST(ClusterResolverTest, CancelledOrNotCollidingChangesNothing) {
  for (int variant = 0; variant < 2; ++variant) {
    Cluster k;
    auto& group = PhysicsWorldTestAccess::Group(k.w.world, 1.0f / 60.0f);
    ASSERT_EQ(group.size, 1);
    int events = 0;
    if (variant == 0) {
      k.w.world.onCollision.Add([&](Collision& c) {
        ++events;
        c.isCanceled = true;
      });
    } else {
      Collision c = group.Get(0);
      c.isColliding = false;
      group.Set(0, c);
      k.w.world.onCollision.Add([&](Collision&) { ++events; });
    }
    PhysicsWorldTestAccess::ForceWithSpin(k.w.world, group);
    EXPECT_EQ(events, variant == 0 ? 1 : 0);
    EXPECT_TRUE(SameBits(k.a->currentTransform.position, Vector3{-0.08f, 0.0f, 0.012f}));
    EXPECT_TRUE(SameBits(k.a->myMotion.velocity, Vector3{2.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(k.e->currentTransform.position, Vector3{0.0f, 0.0f, 1.0f}));
  }
}

// A group handler that cancels the records of the list does not stop the resolution.
TEST(ClusterResolverTest, GroupHandlerCannotCancel) {
  Cluster k;
  auto& group = PhysicsWorldTestAccess::Group(k.w.world, 1.0f / 60.0f);
  k.w.world.onCollisionGroup.Add([](VQBetterList<Collision>& g) {
    Collision c = g.Get(0);
    c.isCanceled = true;
    g.Set(0, c);
  });
  PhysicsWorldTestAccess::Force(k.w.world, group);
  EXPECT_GT(k.c->myMotion.velocity.z, 0.0f);
}

// No sub-steps: the colliding pair is only put back to its impact transforms, motions stay.
// Equal velocities at the impact (an unbounded contact time) end the same way.
TEST(ClusterResolverTest, ZeroStepsAndUnboundedDurationOnlyRestoreTheImpact) {
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant == 0 ? "totalStepsInForceResolution 0" : "equal velocities");
    Cluster k;
    auto& group = PhysicsWorldTestAccess::Group(k.w.world, 1.0f / 60.0f);
    Collision c = group.Get(0);
    if (variant == 0) {
      k.w.world.totalStepsInForceResolution = 0;
    } else {
      c.body2.motionBeforeCollision = c.body1.motionBeforeCollision;
      group.Set(0, c);
    }
    PhysicsWorldTestAccess::ForceWithSpin(k.w.world, group);
    EXPECT_TRUE(SameBits(k.a->currentTransform.position, c.body1.transformAtCollision.position));
    EXPECT_TRUE(SameBits(k.b->currentTransform.position, c.body2.transformAtCollision.position));
    EXPECT_TRUE(SameBits(k.a->myMotion.velocity, Vector3{2.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(k.e->currentTransform.position, Vector3{0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(AllFinite(k.w));
  }
}

// Two balls on the same spot have no direction to push along: their contact is skipped.
TEST(ClusterResolverTest, CoincidentCentresAreSkipped) {
  Cluster k;
  k.w.Ball({0.5f, 0.0f, 0.5f}, {}, kR, kM);
  k.w.Ball({0.5f, 0.0f, 0.5f}, {}, kR, kM);
  auto& group = PhysicsWorldTestAccess::Group(k.w.world, 1.0f / 60.0f);
  PhysicsWorldTestAccess::ForceWithSpin(k.w.world, group);
  EXPECT_TRUE(AllFinite(k.w));
  EXPECT_TRUE(SameBits(k.w.bodies[5]->myMotion.velocity, Vector3{}));
}

// A huge step count is bounded: the resolution still ends, with finite results.
TEST(ClusterResolverTest, StepCountIsBounded) {
  Cluster k;
  k.w.world.totalStepsInForceResolution = 2000000000;
  auto& group = PhysicsWorldTestAccess::Group(k.w.world, 1.0f / 60.0f);
  PhysicsWorldTestAccess::Force(k.w.world, group);
  EXPECT_TRUE(AllFinite(k.w));
  EXPECT_GT(k.c->myMotion.velocity.z, 0.0f);
}

// The averaging resolver gives each body the mean of its pairwise resolutions; a lone pair is
// resolved as the pairwise path would, without onAfterCollision.
TEST(ClusterResolverTest, AveragingResolverOfALonePair) {
  SmallWorld w;
  PhysicsBody& a = w.Ball({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f});
  PhysicsBody& b = w.Ball({2.0f, 0.0f, 0.0f});
  auto& group = PhysicsWorldTestAccess::Group(w.world, 1.0f);
  ASSERT_EQ(group.size, 1);
  int after = 0;
  w.world.onAfterCollision.Add([&](Collision&) { ++after; });
  PhysicsWorldTestAccess::Averaging(w.world, group);
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(SameBits(a.myMotion.velocity, Vector3{0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(SameBits(b.myMotion.velocity, Vector3{2.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(group.Get(0).body1.useMassMult);
  EXPECT_TRUE(SameBits(group.Get(0).body1.massMult, 1.0f));
}

}  // namespace
