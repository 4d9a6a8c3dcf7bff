// Cluster resolution: a ball striking one ball of a touching group is resolved as a short spring
// contact of every dynamic ball. Checked through the step (which path it takes, which events) and
// on the resolvers directly (events, cancellation, the zero-step path, the speed limit, spin, and
// the guards for coincident centres and equal velocities).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "physics/math/float_math.h"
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
  static const VQBetterList<Collision>& Collisions(const PhysicsWorld& w) { return w.collisions; }
  static void Force(PhysicsWorld& w, VQBetterList<Collision>& g) { w.ResolveCollisionGroupForce(g); }
  static void ForceWithSpin(PhysicsWorld& w, VQBetterList<Collision>& g) {
    w.ResolveCollisionGroupForceWithSpin(g);
  }
  static void Averaging(PhysicsWorld& w, VQBetterList<Collision>& g) { w.ResolveCollisionGroup(g); }
  // The contacts of the world's bodies over dt found by each of the three contact tests: the
  // detection pass's (with no gap), the general one's and the one for equal balls of that radius.
  static std::vector<std::int32_t> ContactCounts(PhysicsWorld& w, float dt, float radius) {
    std::vector<std::int32_t> counts;
    counts.push_back(
        w.DetectCollisionsAndContactsBroadPhase(CollisionsAndContactsSettings{dt, 0.0f, 0.0f}).contacts.size);
    counts.push_back(w.DetectContactsBroadPhase(w.physicsBodies, dt).size);
    counts.push_back(w.DetectContactsOfEqualBalls(w.physicsBodies, dt, radius).size);
    return counts;
  }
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

// Two head-on pairs that meet at the same time of impact: the step's group holds the one the
// detection listed first, whichever pair that is.
TEST(ClusterPathTest, EqualTimesOfImpactKeepTheFirstListed) {
  SmallWorld w;
  w.Ball({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f});
  w.Ball({2.0f, 0.0f, 0.0f});
  w.Ball({0.0f, 0.0f, 5.0f}, {2.0f, 0.0f, 0.0f});
  w.Ball({2.0f, 0.0f, 5.0f});
  auto& group = PhysicsWorldTestAccess::Group(w.world, 1.0f);
  const VQBetterList<Collision>& found = PhysicsWorldTestAccess::Collisions(w.world);
  ASSERT_EQ(found.size, 2);
  ASSERT_TRUE(SameBits(found.Get(0).timeOfImpact, found.Get(1).timeOfImpact));
  ASSERT_EQ(group.size, 1);
  EXPECT_EQ(group.Get(0).body1.body, found.Get(0).body1.body);
  EXPECT_EQ(group.Get(0).body2.body, found.Get(0).body2.body);
}

// A pass that finds more collisions than the list's first storage holds (32) lists every one, and
// lists them alike whether a record was tested in its slot or added after the storage grew: the
// second pass, with room for all of them, gives the same records.
TEST(ClusterPathTest, APassListsEveryCollisionBeyondTheFirstStorage) {
  constexpr int kRows = 40;
  SmallWorld w;
  std::vector<std::pair<PhysicsBody*, PhysicsBody*>> rows;
  for (int i = 0; i < kRows; ++i) {
    const float z = 3.0f * static_cast<float>(i);
    PhysicsBody* striker = &w.Ball({0.0f, 0.0f, z}, {2.0f, 0.0f, 0.0f});
    rows.emplace_back(striker, &w.Ball({2.0f, 0.0f, z}));
  }
  std::vector<Collision> first;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "first pass" : "second pass");
    PhysicsWorldTestAccess::Group(w.world, 1.0f);
    const VQBetterList<Collision>& found = PhysicsWorldTestAccess::Collisions(w.world);
    ASSERT_EQ(found.size, kRows);
    std::vector<bool> seen(kRows, false);
    for (int i = 0; i < kRows; ++i) {
      const Collision& c = found.Get(i);
      EXPECT_TRUE(c.isColliding);
      EXPECT_TRUE(SameBits(c.timeOfImpact, found.Get(0).timeOfImpact));
      for (int r = 0; r < kRows; ++r) {
        if (c.body1.body == rows[r].first && c.body2.body == rows[r].second) seen[r] = true;
      }
      if (pass == 0) {
        first.push_back(c);
      } else {
        EXPECT_EQ(c.body1.body, first[i].body1.body);
        EXPECT_EQ(c.body2.body, first[i].body2.body);
        EXPECT_TRUE(SameBits(c.collisionPoint, first[i].collisionPoint));
        EXPECT_TRUE(
            SameBits(c.body1.transformAtCollision.position, first[i].body1.transformAtCollision.position));
        EXPECT_TRUE(
            SameBits(c.body2.motionBeforeCollision.velocity, first[i].body2.motionBeforeCollision.velocity));
      }
    }
    for (int r = 0; r < kRows; ++r) EXPECT_TRUE(seen[r]) << "row " << r;
  }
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

// A dynamic ball whose shape is inactive still moves on by every sub-step of the resolution.
TEST(ClusterResolverTest, InactiveDynamicBallMovesOnLikeAnActiveOne) {
  Cluster k;
  k.e->shape->isActive = false;
  auto& group = PhysicsWorldTestAccess::Group(k.w.world, 1.0f / 60.0f);
  ASSERT_EQ(group.size, 1);
  PhysicsWorldTestAccess::Force(k.w.world, group);
  EXPECT_GT(k.e->currentTransform.position.x, 0.0f);
  EXPECT_TRUE(SameBits(k.e->myMotion.velocity, Vector3{0.5f, 0.0f, 0.0f}));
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

namespace {

using engine::Vector3;
using physics_world_test::SameBits;
using physics_world_test::SmallWorld;
using VQPhysics::Collision;
using VQPhysics::FloatMath;
using VQPhysics::PhysicsBody;
using VQPhysics::PhysicsWorldTestAccess;
using VQPhysics::VQBetterList;

// The force resolvers written out once more from their description, one statement per rounded
// operation, for tables on which at most one pair of balls touches at a time (so the order in
// which the sweep lists the pairs cannot matter).
struct ReferenceForceResolution {
  static float Length(Vector3 v) {
    float yy = v.y * v.y;
    float xx = v.x * v.x;
    float zz = v.z * v.z;
    float s = yy + xx;
    s = s + zz;
    return FloatMath::Sqrt(s);
  }
  static float SquaredLength(Vector3 v) {
    float yy = v.y * v.y;
    float xx = v.x * v.x;
    float zz = v.z * v.z;
    float s = yy + xx;
    return s + zz;
  }

  static Vector3 Cross(Vector3 p, Vector3 q) {
    const float x1 = p.y * q.z;
    const float x2 = p.z * q.y;
    const float y1 = p.z * q.x;
    const float y2 = p.x * q.z;
    const float z1 = p.x * q.y;
    const float z2 = p.y * q.x;
    return Vector3{x1 - x2, y1 - y2, z1 - z2};
  }

  // The friction step of one contact: n from b towards a, va0 and vb0 the velocities before the
  // contact's push, F its normal force.
  static void Friction(PhysicsBody& a, PhysicsBody& b, Vector3 n, Vector3 va0, Vector3 vb0, float Ra,
                       float Rb, float F, float dt) {
    const float minusNx = -n.x;
    const Vector3 t{n.z, 0.0f, minusNx};
    const float ta = (0.0f * va0.y + n.z * va0.x) + minusNx * va0.z;
    const float tb = (0.0f * vb0.y + n.z * vb0.x) + minusNx * vb0.z;
    const Vector3 ra{Ra * n.x, Ra * n.y, Ra * n.z};
    const Vector3 rb{Rb * n.x, Rb * n.y, Rb * n.z};
    const Vector3 sa = Cross(ra, a.myMotion.angularVelocity);
    const Vector3 sb = Cross(b.myMotion.angularVelocity, rb);
    const Vector3 pa{sa.x + ta * t.x, sa.y + ta * t.y, sa.z + ta * t.z};
    const Vector3 pb{sb.x + tb * t.x, sb.y + tb * t.y, sb.z + tb * t.z};
    const Vector3 u{pa.x - pb.x, pa.y - pb.y, pa.z - pb.z};
    const float ul = Length(u);
    const Vector3 d = ul > 1e-5f ? Vector3{u.x / ul, u.y / ul, u.z / ul} : Vector3{};
    const float mu = PhysicsBody::DynamicFriction(a, b, 0.0f);
    const float Ia = a.shape->MomentOfInertia();
    const float Ib = b.shape->MomentOfInertia();
    const float la = (Ra * Ra) / Ia;
    const float lb = (Rb * Rb) / Ib;
    const float lever = la + lb;
    const float den = dt * lever;
    float J = ul / den;
    const float limit = F * mu;
    if (limit < J) J = limit;
    const Vector3 f{d.x * J, d.y * J, d.z * J};
    const Vector3 qa = Cross(ra, f);
    const Vector3 qb = Cross(rb, f);
    Vector3& wa = a.myMotion.angularVelocity;
    Vector3& wb = b.myMotion.angularVelocity;
    wa = Vector3{wa.x + (dt * qa.x) / Ia, wa.y + (dt * qa.y) / Ia, wa.z + (dt * qa.z) / Ia};
    wb = Vector3{wb.x + (dt * qb.x) / Ib, wb.y + (dt * qb.y) / Ib, wb.z + (dt * qb.z) / Ib};
  }

  static void Run(VQPhysics::PhysicsWorld& world, const std::vector<PhysicsBody*>& registry,
                  const Collision& c, bool withSpin) {
    const Vector3 down{0.0f, -1.0f, 0.0f};
    const float m = c.body1.body->shape->mass;
    const float R = c.body1.body->shape->GetDistanceToSurface(down);
    const float mm = m * m;
    const float m2 = m + m;
    const float mu = mm / m2;
    const float root = FloatMath::Sqrt(R * 0.5f);
    const float kTop = root * 46720000000.0f;
    const float k = kTop / 13.266f;
    const Vector3 v1 = c.body1.motionBeforeCollision.velocity;
    const Vector3 v2 = c.body2.motionBeforeCollision.velocity;
    const float v = Length(Vector3{v1.x - v2.x, v1.y - v2.y, v1.z - v2.z});
    const float mumu = mu * mu;
    const float kk = k * k;
    const float kkv = kk * v;
    const float x = mumu / kkv;
    const float n = static_cast<float>(world.totalStepsInForceResolution);

    c.body1.body->currentTransform = c.body1.transformAtCollision;
    c.body2.body->currentTransform = c.body2.transformAtCollision;

    float duration;
    const float p = world.breakStiffnessPower;
    if (withSpin && v > 0.0f) {
      const float p1 = p + 1.0f;
      const float vv = v * v;
      const float k2 = k + k;
      const float ratio = p1 / k2;
      const float base = vv * ratio;
      const float e = 1.0f / p1;
      duration = FloatMath::Pow(base, e) / v;
    } else {
      duration = FloatMath::Pow(x, 0.2f) * 2.94f;
    }
    const float dt = duration / n;

    std::vector<PhysicsBody*> dynamic;
    float vmax = 0.0f;
    for (PhysicsBody* b : registry) {
      if (b->type != VQPhysics::PhysicsBodyType::DynamicBody) continue;
      dynamic.push_back(b);
      const float speed = Length(b->myMotion.velocity);
      if (speed > vmax) vmax = speed;
    }
    if (world.totalStepsInForceResolution < 1) return;

    for (int s = 0; s < world.totalStepsInForceResolution; ++s) {
      for (PhysicsBody* b : dynamic) b->AdvanceTransform(dt);
      int touching = 0;
      for (std::size_t i = 0; i < dynamic.size(); ++i) {
        for (std::size_t j = i + 1; j < dynamic.size(); ++j) {
          // The sweep runs along x: the ball further towards -x is body 1 of its pair.
          const bool swap = dynamic[j]->currentTransform.position.x < dynamic[i]->currentTransform.position.x;
          PhysicsBody& a = *dynamic[swap ? j : i];
          PhysicsBody& b = *dynamic[swap ? i : j];
          const float Ra = a.shape->GetDistanceToSurface(down);
          const float Rb = b.shape->GetDistanceToSurface(down);
          const float dx = a.currentTransform.position.x - b.currentTransform.position.x;
          const float dz = a.currentTransform.position.z - b.currentTransform.position.z;
          const float dxx = dx * dx;
          const float dzz = dz * dz;
          const float gg = (0.0f + dxx) + dzz;
          const float reach = Ra + Rb;
          if (!(gg < reach * reach)) continue;
          ++touching;
          const float G = FloatMath::Sqrt(gg);
          const float D = reach - G;
          if (D < 0.0f) continue;
          float F = k * D;
          if (D > 1.0f && p != 1.0f) {
            if (p == 1.5f) {
              const float kd = k * D;
              F = kd * FloatMath::Sqrt(D);
            } else if (p == 2.0f) {
              const float kd = k * D;
              F = D * kd;
            } else {
              F = k * FloatMath::Pow(D, p);
            }
          }
          const Vector3 dir{dx / G, 0.0f / G, dz / G};
          const float fa = F / a.shape->mass;
          float ua = dt * fa;
          if (!(ua < vmax)) ua = vmax;
          const float fb = F / b.shape->mass;
          float ub = dt * fb;
          if (!(ub < vmax)) ub = vmax;
          Vector3& va = a.myMotion.velocity;
          Vector3& vb = b.myMotion.velocity;
          const Vector3 va0 = va;
          const Vector3 vb0 = vb;
          va = Vector3{va.x + dir.x * ua, va.y + dir.y * ua, va.z + dir.z * ua};
          vb = Vector3{vb.x - dir.x * ub, vb.y - dir.y * ub, vb.z - dir.z * ub};
          const float vmax2 = vmax * vmax;
          if (withSpin) {
            if (SquaredLength(va) > vmax2) {
              const float len = Length(va);
              const Vector3 unit = len > 1e-5f ? Vector3{va.x / len, va.y / len, va.z / len} : Vector3{};
              va = Vector3{vmax * unit.x, vmax * unit.y, vmax * unit.z};
            }
            if (SquaredLength(vb) > vmax2) {
              const float len = Length(vb);
              const Vector3 unit = len > 1e-5f ? Vector3{vb.x / len, vb.y / len, vb.z / len} : Vector3{};
              vb = Vector3{vmax * unit.x, vmax * unit.y, vmax * unit.z};
            }
            if (world.updateAngularVelocityInMultiBodyResolution)
              Friction(a, b, dir, va0, vb0, Ra, Rb, F, dt);
          } else {
            if (SquaredLength(va) > vmax2) va = Vector3{vmax * dir.x, vmax * dir.y, vmax * dir.z};
            if (SquaredLength(vb) > vmax2) {
              const Vector3 capped{vmax * dir.x, vmax * dir.y, vmax * dir.z};
              vb = Vector3{-capped.x, -capped.y, -capped.z};
            }
          }
        }
      }
      if (touching == 0 && s >= 5 && world.exitOnFirstChanceInForceResolution) return;
    }
  }
};

// One table for the bit-exact comparison: a striker A, a ball B that it meets, and a ball E that
// rolls on its own far away. `heavy` makes them 2 m balls of 1e8 kg placed 1.48 m into each other
// at the impact, so the contact force stays below the speed limit and the power rules for overlaps
// above 1 are what decides it.
// Every ball of the tested table in the very state of its twin in the reference table.
void ExpectSameBalls(const std::vector<PhysicsBody*>& tested, const std::vector<PhysicsBody*>& reference) {
  ASSERT_EQ(tested.size(), reference.size());
  for (std::size_t i = 0; i < tested.size(); ++i) {
    SCOPED_TRACE("ball " + std::to_string(i));
    const PhysicsBody& got = *tested[i];
    const PhysicsBody& want = *reference[i];
    EXPECT_TRUE(SameBits(got.currentTransform.position, want.currentTransform.position));
    EXPECT_TRUE(SameBits(got.currentTransform.rotation, want.currentTransform.rotation));
    EXPECT_TRUE(SameBits(got.myMotion.velocity, want.myMotion.velocity));
    EXPECT_TRUE(SameBits(got.myMotion.angularVelocity, want.myMotion.angularVelocity));
  }
}

struct PairTable {
  SmallWorld w;
  std::vector<PhysicsBody*> registry;
  Collision impact{};

  PairTable(bool heavy, float strikerSpeed, float loneSpeed, float targetSideways, Vector3 strikerSpin) {
    w.ball_->restitutionCoefficient = 0.95f;
    w.ball_->dynamicFrictionCoefficient = 0.06f;
    const float r = heavy ? 2.0f : 0.028575f;
    const float m = heavy ? 1e8f : 0.17f;
    // A target moving sideways is registered before the striker, so the registry's order differs
    // from the pair's order along x.
    const Vector3 targetAt{0.0f, 0.0f, 0.0f};
    PhysicsBody* b = targetSideways != 0.0f ? &w.Ball(targetAt, {0.0f, 0.0f, targetSideways}, r, m) : nullptr;
    // The striker comes from -x when its speed is positive, from +x otherwise.
    const float from = strikerSpeed > 0.0f ? -1.0f : 1.0f;
    PhysicsBody& a = w.Ball({from * (heavy ? 3.0f : 0.08f), 0.0f, heavy ? 0.3f : 0.012f},
                            {strikerSpeed, 0.0f, 0.0f}, r, m);
    a.myMotion.angularVelocity = strikerSpin;
    if (b == nullptr) b = &w.Ball(targetAt, {}, r, m);
    w.Ball({0.0f, 0.0f, heavy ? 30.0f : 1.0f}, {loneSpeed, 0.0f, 0.25f}, r, m);
    for (const auto& body : w.bodies) registry.push_back(body.get());
    if (heavy) {
      impact.isColliding = true;
      impact.body1.body = &a;
      impact.body2.body = b;
      impact.body1.transformAtCollision = a.currentTransform;
      impact.body1.transformAtCollision.position = Vector3{-2.5f, 0.0f, 0.3f};
      impact.body2.transformAtCollision = b->currentTransform;
      impact.body1.motionBeforeCollision = a.myMotion;
      impact.body2.motionBeforeCollision = b->myMotion;
    } else {
      auto& group = PhysicsWorldTestAccess::Group(w.world, 1.0f / 60.0f);
      if (group.size == 1) impact = group.Get(0);
    }
  }
};

// The cluster resolvers follow their formulas to the bit: the contact constants, both contact
// durations, the speed limits with either cap, the force rules for the powers 1.5, 2 and others,
// the early exit, the friction step on the spins, and the sub-steps of a ball touching nothing.
TEST(ClusterResolverTest, FollowsTheContactFormulasToTheBit) {
  struct Case {
    const char* name;
    bool heavy;
    bool withSpin;
    float power;
    bool exitEarly;
    float strikerSpeed;
    float loneSpeed;
    float targetSideways;
    bool friction;
    Vector3 strikerSpin;
  };
  const Case cases[] = {
      {"balls, force", false, false, 1.0f, false, 2.0f, 0.5f, 0.0f, false, {}},
      {"balls, force, lone ball sets the limit", false, false, 1.0f, false, 2.0f, 3.0f, 0.0f, false, {}},
      {"balls, force, target moving sideways", false, false, 1.0f, false, 2.0f, 0.5f, 1.9f, false, {}},
      {"balls, spin", false, true, 1.0f, false, 2.0f, 0.5f, 0.0f, false, {}},
      {"balls, spin, power 1.5", false, true, 1.5f, false, 2.0f, 3.0f, 0.0f, false, {}},
      {"balls, spin, target moving sideways", false, true, 1.0f, false, 2.0f, 0.5f, 1.9f, false, {}},
      {"balls, spin, from +x, target sideways", false, true, 1.0f, false, -2.0f, 0.5f, 1.9f, false, {}},
      {"balls, force, from +x, target sideways", false, false, 1.0f, false, -2.0f, 0.5f, 1.9f, false, {}},
      {"balls, force, early exit", false, false, 1.0f, true, 2.0f, 0.5f, 0.0f, false, {}},
      {"heavy, force, power 1", true, false, 1.0f, false, 2.0f, 1.0f, 0.0f, false, {}},
      {"heavy, force, power 1.5", true, false, 1.5f, false, 2.0f, 1.0f, 0.0f, false, {}},
      {"heavy, force, power 2", true, false, 2.0f, false, 2.0f, 1.0f, 0.0f, false, {}},
      {"heavy, force, power 3", true, false, 3.0f, false, 2.0f, 1.0f, 0.0f, false, {}},
      {"heavy, force, power 1.2, early exit", true, false, 1.2f, true, 2.0f, 1.0f, 0.0f, false, {}},
      {"heavy, spin, power 2", true, true, 2.0f, false, 2.0f, 1.0f, 0.0f, false, {}},
      {"balls, friction, target moving sideways", false, true, 1.0f, false, 2.0f, 0.5f, 1.9f, true, {}},
      {"friction, spinning striker", false, true, 1.0f, false, 2.0f, 0.5f, 0.0f, true, {3.0f, 10.0f, -70.0f}},
      // Spin about the vertical that nearly cancels the sliding at the contact: friction below its limit.
      {"friction, little sliding", false, true, 1.0f, false, 2.0f, 0.5f, 0.0f, true, {0.0f, 14.7f, 0.0f}},
      {"friction, from +x", false, true, 1.0f, false, -2.0f, 0.5f, 1.9f, true, {0.0f, -5.0f, 40.0f}},
      {"heavy, friction, power 2", true, true, 2.0f, false, 2.0f, 1.0f, 0.0f, true, {0.0f, 1.0f, -1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PairTable tested(c.heavy, c.strikerSpeed, c.loneSpeed, c.targetSideways, c.strikerSpin);
    PairTable reference(c.heavy, c.strikerSpeed, c.loneSpeed, c.targetSideways, c.strikerSpin);
    ASSERT_TRUE(tested.impact.isColliding);
    for (PairTable* t : {&tested, &reference}) {
      t->w.world.breakStiffnessPower = c.power;
      t->w.world.exitOnFirstChanceInForceResolution = c.exitEarly;
      t->w.world.updateAngularVelocityInMultiBodyResolution = c.friction;
    }
    VQBetterList<Collision> group;
    group.Add(tested.impact);
    if (c.withSpin) {
      PhysicsWorldTestAccess::ForceWithSpin(tested.w.world, group);
    } else {
      PhysicsWorldTestAccess::Force(tested.w.world, group);
    }
    ReferenceForceResolution::Run(reference.w.world, reference.registry, reference.impact, c.withSpin);
    ExpectSameBalls(tested.registry, reference.registry);
    // The pair was pushed: the resolution did real work in every case.
    EXPECT_FALSE(SameBits(tested.registry[1]->myMotion.velocity, Vector3{}));
  }
}

// Two balls at rest touch when the squared distance of their centres on the table plane,
// (0 + dx*dx) + dz*dz, is below the square of the two radii: heights are ignored, so is the sign of
// a zero, and a NaN coordinate touches nothing. The same answer from all three contact tests.
TEST(ClusterContactTest, BallsTouchBelowTheSquaredReachOnTheTablePlane) {
  const float r = 0.5f;
  const float below = std::nextafter(1.0f, 0.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Vector3 a;
    Vector3 b;
  };
  const Case cases[] = {
      {"apart by the reach along x", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
      {"one float inside the reach along x", {0.0f, 0.0f, 0.0f}, {below, 0.0f, 0.0f}},
      {"apart by the reach along z", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
      {"one float inside the reach along z", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -below}},
      {"far apart in height only", {0.0f, 0.0f, 0.0f}, {0.2f, 7.0f, 0.3f}},
      {"level, far apart along z", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.5f}},
      {"diagonal, well inside", {0.1f, 0.0f, 0.2f}, {0.7f, 0.0f, 0.9f}},
      {"diagonal, at about the reach", {0.1f, 0.0f, 0.2f}, {0.7f, 0.0f, 1.0f}},
      {"diagonal, beyond the reach", {0.1f, 0.0f, 0.2f}, {0.7f, 0.0f, 1.05f}},
      {"on one spot, signed zeros", {-0.0f, 0.0f, -0.0f}, {0.0f, -0.0f, 0.0f}},
      {"NaN x", {0.0f, 0.0f, 0.0f}, {nan, 0.0f, 0.0f}},
      {"NaN z", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, nan}},
      {"NaN height only", {0.0f, 0.0f, 0.0f}, {0.5f, nan, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallWorld w;
    w.Ball(c.a, {}, r);
    w.Ball(c.b, {}, r);
    const float dx = c.a.x - c.b.x;
    const float dz = c.a.z - c.b.z;
    const float dxx = dx * dx;
    const float dzz = dz * dz;
    const float reach = r + r;
    const std::int32_t expected = (0.0f + dxx) + dzz < reach * reach ? 1 : 0;
    for (std::int32_t count : PhysicsWorldTestAccess::ContactCounts(w.world, 1.0f / 120.0f, r)) {
      EXPECT_EQ(count, expected);
    }
  }
}

// A sphere that reaches half a millimetre further than its radius in the contact test.
class PaddedSphere : public VQPhysics::SphereShape {
 public:
  float GetDistanceToSurface(Vector3 /*hitPoint*/) const override { return radius + 0.0005f; }
};

// A ball whose every placement step makes its own sphere a little larger: a derived body whose
// override changes what the contact test reads between the sub-steps.
class GrowingBall : public PhysicsBody {
 public:
  void AdvanceTransform(float deltaTime) override {
    PhysicsBody::AdvanceTransform(deltaTime);
    auto& sphere = static_cast<VQPhysics::SphereShape&>(*shape);
    sphere.radius = sphere.radius * 1.001f;
  }
};

// The resolution reads the radius, the friction coefficient and the moment of inertia once when all
// of its balls are plain equal spheres of one material, and per contact otherwise. A ball that differs
// from the others in any of these (or is of a derived class) must be resolved exactly as the
// reference resolves it, from its own values read per contact.
TEST(ClusterResolverTest, BallsThatDifferAreResolvedFromTheirOwnValues) {
  enum class Target { Plain, Larger, Heavier, RougherMaterial, EqualMaterialCopy, DerivedShape, Growing };
  struct Case {
    const char* name;
    Target target;
  };
  const Case cases[] = {
      {"all alike", Target::Plain},
      {"target larger", Target::Larger},
      {"target heavier", Target::Heavier},
      {"target on a rougher material of its own", Target::RougherMaterial},
      {"target on its own copy of the material", Target::EqualMaterialCopy},
      {"target shape of a derived class that reaches further", Target::DerivedShape},
      {"target a derived body that grows", Target::Growing},
  };
  // A striker with spin meets the target; a third ball rolls on its own far away.
  struct Table {
    SmallWorld w;
    std::vector<PhysicsBody*> registry;
    Collision impact{};
    explicit Table(Target target) {
      w.ball_->restitutionCoefficient = 0.95f;
      w.ball_->dynamicFrictionCoefficient = 0.06f;
      w.world.updateAngularVelocityInMultiBodyResolution = true;
      const float r = 0.028575f;
      PhysicsBody& a = w.Ball({-0.08f, 0.0f, 0.012f}, {2.0f, 0.0f, 0.0f}, r, 0.17f);
      a.myMotion.angularVelocity = Vector3{3.0f, 10.0f, -70.0f};
      std::unique_ptr<PhysicsBody> b = physics_world_test::NewBall(r, 0.17f, w.ball_, {0.0f, 0.0f, 0.0f});
      if (target == Target::Growing) {
        auto grown = std::make_unique<GrowingBall>();
        static_cast<PhysicsBody&>(*grown) = *b;
        b = std::move(grown);
      }
      auto& sphere = static_cast<VQPhysics::SphereShape&>(*b->shape);
      if (target == Target::Larger) sphere.radius = r * 1.05f;
      if (target == Target::Heavier) sphere.mass = 0.17f * 1.5f;
      if (target == Target::RougherMaterial || target == Target::EqualMaterialCopy) {
        b->physicsDefinitions = std::make_shared<VQPhysics::PhysicsBodyDefinition>(*w.ball_);
        if (target == Target::RougherMaterial) b->physicsDefinitions->dynamicFrictionCoefficient = 0.2f;
      }
      if (target == Target::DerivedShape) {
        auto derived = std::make_shared<PaddedSphere>();
        static_cast<VQPhysics::SphereShape&>(*derived) = sphere;
        b->shape = derived;
      }
      w.Register(std::move(b));
      w.Ball({0.0f, 0.0f, 1.0f}, {0.5f, 0.0f, 0.25f}, r, 0.17f);
      for (const auto& body : w.bodies) registry.push_back(body.get());
      auto& group = PhysicsWorldTestAccess::Group(w.world, 1.0f / 60.0f);
      if (group.size == 1) impact = group.Get(0);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Table tested(c.target);
    Table reference(c.target);
    ASSERT_TRUE(tested.impact.isColliding);
    VQBetterList<Collision> group;
    group.Add(tested.impact);
    PhysicsWorldTestAccess::ForceWithSpin(tested.w.world, group);
    ReferenceForceResolution::Run(reference.w.world, reference.registry, reference.impact, true);
    ExpectSameBalls(tested.registry, reference.registry);
    // The target was pushed and spun.
    EXPECT_FALSE(SameBits(tested.registry[1]->myMotion.velocity, Vector3{}));
    EXPECT_FALSE(SameBits(tested.registry[1]->myMotion.angularVelocity, Vector3{}));
  }
}

}  // namespace
