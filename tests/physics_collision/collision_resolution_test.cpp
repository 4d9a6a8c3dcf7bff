// The pairwise resolvers: the linear impulse, the head-on exchange, oblique hits with spin and throw
// and the cushion hit with its contact height on both versions (to the bit), what each version
// reads, and that no valid pair of bodies yields a NaN at any angle.
#include "physics/collision_resolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/debug.h"
#include "physics/containers/physics_errors.h"
#include "tests/physics_collision/collision_test_bodies.h"

namespace {

using namespace collision_test;
using VQPhysics::Collision;
using VQPhysics::CollisionResolution;
using VQPhysics::LinearImpulseResult;

// Compares bit patterns, so 0.0 and -0.0 count as different and a result one rounding step off
// fails. The checks are EXPECT, not ASSERT, so a wrong vector reports each wrong component, with
// the label in what naming the quantity.
void ExpectBits(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_EQ(Bits(actual.x), Bits(expected.x)) << what << ".x " << actual.x << " vs " << expected.x;
  EXPECT_EQ(Bits(actual.y), Bits(expected.y)) << what << ".y " << actual.y << " vs " << expected.y;
  EXPECT_EQ(Bits(actual.z), Bits(expected.z)) << what << ".z " << actual.z << " vs " << expected.z;
}

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Filled by position throughout the tests, so the order of the fields matters: {0.9f, 0.0f, 0.2f,
// true} is restitution 0.9, priority 0, friction 0.2 with throw. Fields left out keep their
// defaults, so {1.0f} is a fully elastic body without friction or throw.
struct Material {
  float restitution = 0.0f;
  float restitutionPriority = 0.0f;
  float friction = 0.0f;
  bool applyThrow = false;
};

// Builds on MakeBall and then overwrites motion and material. The caller must keep the returned
// pointer alive while a record made from it is being resolved, because Record stores only the
// address of the body.
std::unique_ptr<PhysicsBody> Ball(Vector3 position, float radius, float mass, Vector3 velocity, Vector3 spin,
                                  const Material& m) {
  auto body = MakeBall(position, radius, mass);
  body->myMotion.velocity = velocity;
  body->myMotion.angularVelocity = spin;
  body->physicsDefinitions->restitutionCoefficient = m.restitution;
  body->physicsDefinitions->coefficientOfRestitutionPriority = m.restitutionPriority;
  body->physicsDefinitions->dynamicFrictionCoefficient = m.friction;
  body->physicsDefinitions->applyThrow = m.applyThrow;
  return body;
}

// A record as the narrow phase leaves it: bodies, positions at impact, collision point, motions.
Collision Record(PhysicsBody& b1, PhysicsBody& b2, Vector3 collisionPoint) {
  // Starts from the neutral record and fills it in. SetMotionsBeforeCollisions comes last because
  // the bodies must be set first; it fixes their motions in the record, so a later change to
  // myMotion does not reach motionBeforeCollision.
  Collision c = Collision::indentity();
  c.body1.body = &b1;
  c.body2.body = &b2;
  c.body1.transformAtCollision = b1.currentTransform;
  c.body2.transformAtCollision = b2.currentTransform;
  c.collisionPoint = collisionPoint;
  c.SetMotionsBeforeCollisions();
  return c;
}

using Resolver = void (*)(Collision&);
struct Version {
  const char* name;
  Resolver resolve;
};
// The order matters: the test with the collision point at the centre picks entries 0 and 1 by
// index, while the other loops run over the whole table. The names appear in failure messages
// through SCOPED_TRACE.
const Version kVersions[] = {{"version 0", &CollisionResolution::ResolveCollision3},
                             {"version 1", &CollisionResolution::ResolveCollision5},
                             {"version 1 on current motion", &CollisionResolution::ResolveCollision4}};

// ---------------------------------------------------------------------------------------------

TEST(LinearImpulseTest, NormalExchangeTable) {
  // Priority belongs to body 1 only; body 2 is given 0 in the loop. With equal priorities the
  // first side takes its partner's restitution: e1 = 0.9 and e2 = 0.5 give (1 - 0.5 * 1) / 2 =
  // 0.25. With priority1 = 1 its own e1 is used, so the static partner sends it back at -0.8.
  struct Row {
    const char* name;
    bool dynamic2;
    float e1, e2, priority1;
    // A massMult of 0 means that the row leaves the multipliers of the record alone; any other
    // value is set on both sides.
    float mass1, mass2, massMult;
    float u1, u2;
    bool heightOffset;
    // The braces hold angularSpeedChange first and vn1 second, so {0.0f, 0.25f} means no spin
    // change and a normal speed of 0.25 after the hit.
    LinearImpulseResult expected;
  };
  // clang-format off
  const Row rows[] = {
      // name, dynamic2, e1, e2, priority1, mass1, mass2, massMult, u1, u2, heightOffset, expected
      {"elastic: the striker stops", true, 1, 1, 0, 1, 1, 0, 1, 0, false, {0.0f, 0.0f}},
      {"elastic: the struck ball takes the speed", true, 1, 1, 0, 1, 1, 0, 0, 1, false, {0.0f, 1.0f}},
      {"inelastic: the common speed", true, 0, 0, 0, 1, 1, 0, 1, 0, false, {0.0f, 0.5f}},
      {"equal priorities: body 1 takes 0.5", true, 0.9f, 0.5f, 0, 1, 1, 0, 1, 0, false, {0.0f, 0.25f}},
      {"equal priorities: body 2 takes 0.9", true, 0.5f, 0.9f, 0, 1, 1, 0, 0, 1, false,
       {0.0f, 0x1.e66666p-1f}},
      {"mass multipliers cancel", true, 1, 1, 0, 1, 1, 0.5f, 1, 0, false, {0.0f, 0.0f}},
      {"heavier striker", true, 0, 0, 0, 3, 1, 0, 1, 0, false, {0.0f, 0.75f}},
      {"static partner: the speed turns round", false, 0.8f, 0.5f, 1, 1, 1, 0, 1, 0, false, {0.0f, -0.8f}},
      // ((-0.8 - 1) * (0.5 * 0.4)) / (0.5 * (0.5 * 2) / 5): the cushion's contact height spins the ball.
      {"static partner with contact height", false, 0.8f, 0.5f, 1, 1, 1, 0, 1, 0, true,
       {-0x1.ccccccp+1f, -0.8f}},
  };
  // clang-format on

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto b1 = Ball({0, 0, 0}, 0.5f, row.mass1, {}, {}, {row.e1, row.priority1});
    auto b2 = Ball({1, 0, 0}, 0.5f, row.mass2, {}, {}, {row.e2, 0.0f});
    // The type is changed after Ball has built a full ball, so a static partner still has a shape
    // and a mass. The rows with a static partner show that its mass does not enter: the result is
    // -e * u1, here -0.8 * 1.
    if (!row.dynamic2) b2->type = PhysicsBodyType::StaticBody;
    b2->physicsDefinitions->useHeightOffsetInCollision = row.heightOffset;
    Collision c = Record(*b1, *b2, {0.5f, 0, 0});
    if (row.massMult != 0.0f) {
      c.body1.useMassMult = c.body2.useMassMult = true;
      c.body1.massMult = c.body2.massMult = row.massMult;
    }
    // The normal speeds go in as arguments and both balls are built at rest, so the row's u1 and
    // u2 alone set the speeds. The result is for the first side only; the other ball's result
    // needs a call with the sides swapped.
    LinearImpulseResult r = CollisionResolution::ResolveLinearImpulse(c.body1, c.body2, row.u1, row.u2);
    EXPECT_EQ(Bits(r.vn1), Bits(row.expected.vn1)) << r.vn1;
    EXPECT_EQ(Bits(r.angularSpeedChange), Bits(row.expected.angularSpeedChange)) << r.angularSpeedChange;
  }
}

// A static first side must get exactly +0 for both results, even with closing speeds of 5 and -3;
// the comparison with 0u would reject -0. The second half checks the direction of a spin change of
// 2 for n = (0.6, 0, 0.8): (2 * 0.8, 0, -2 * 0.6) = (1.6, 0, -1.2), which is horizontal and at
// right angles to n.
TEST(LinearImpulseTest, StaticFirstSideGetsNothingAndTheSpinChangeIsAcrossTheNormal) {
  auto wall = Ball({0, 0, 0}, 0.5f, 1, {}, {}, {1.0f});
  wall->type = PhysicsBodyType::StaticBody;
  auto ball = Ball({1, 0, 0}, 0.5f, 1, {}, {}, {1.0f});
  Collision c = Record(*wall, *ball, {0.5f, 0, 0});
  LinearImpulseResult r = CollisionResolution::ResolveLinearImpulse(c.body1, c.body2, 5.0f, -3.0f);
  EXPECT_EQ(Bits(r.vn1), 0u);
  EXPECT_EQ(Bits(r.angularSpeedChange), 0u);

  LinearImpulseResult spin{2.0f, 0.0f};
  ExpectBits(spin.GetAngularVelocityChange({0.6f, 0.0f, 0.8f}), {1.6f, 0.0f, -1.2f}, "change");
}

// ---------------------------------------------------------------------------------------------

TEST(CollisionResolutionTest, HeadOnElasticExchangeOnEveryVersion) {
  // With equal masses and e = 1 the balls swap normal speeds, 1 and 0 becoming 0 and 1. The hit
  // has no tangential part and no friction, so the spins must stay zero. The positions must come
  // back unchanged, as the record was taken at the bodies' current transforms.
  for (const Version& v : kVersions) {
    SCOPED_TRACE(v.name);
    auto b1 = Ball({0, 0, 0}, 0.5f, 1, {1, 0, 0}, {}, {1.0f});
    auto b2 = Ball({1, 0, 0}, 0.5f, 1, {}, {}, {1.0f});
    Collision c = Record(*b1, *b2, {0.5f, 0, 0});
    v.resolve(c);
    EXPECT_EQ(c.body1.motionResolution.velocity, Vector3::zero());
    EXPECT_EQ(c.body2.motionResolution.velocity, (Vector3{1, 0, 0}));
    EXPECT_EQ(c.body1.motionResolution.angularVelocity, Vector3::zero());
    EXPECT_EQ(c.body2.motionResolution.angularVelocity, Vector3::zero());
    EXPECT_EQ(c.body1.transformResolution.position, (Vector3{0, 0, 0}));
    EXPECT_EQ(c.body2.transformResolution.position, (Vector3{1, 0, 0}));
    // The bodies are left to ApplyResolution.
    EXPECT_EQ(b1->myMotion.velocity, (Vector3{1, 0, 0}));
  }
}

// With e = 0 and equal masses both balls leave at the common speed (2 + 1) / 2 = 1.5. Here both
// move beforehand, so the result depends on ball 2's own speed as well.
TEST(CollisionResolutionTest, HeadOnInelasticHitGivesTheCommonSpeed) {
  for (const Version& v : kVersions) {
    SCOPED_TRACE(v.name);
    auto b1 = Ball({0, 0, 0}, 0.5f, 1, {2, 0, 0}, {}, {0.0f});
    auto b2 = Ball({1, 0, 0}, 0.5f, 1, {1, 0, 0}, {}, {0.0f});
    Collision c = Record(*b1, *b2, {0.5f, 0, 0});
    v.resolve(c);
    EXPECT_EQ(c.body1.motionResolution.velocity, (Vector3{1.5f, 0, 0}));
    EXPECT_EQ(c.body2.motionResolution.velocity, (Vector3{1.5f, 0, 0}));
  }
}

// Ball 1 (radius 0.5, mass 1) moving (1, 0, 0) with spin (2, -3, 1) meets ball 2 at rest with spin
// (0, 1, 0) along the normal (0.6, 0, 0.8); restitution 0.9, friction 0.2, throw on both.
TEST(CollisionResolutionTest, ObliqueHitWithSpinAndThrow) {
  // Traced for equal balls: ball 1 brings 0.6 along n and 0.8 along t = (0.8, 0, -0.6). Along n
  // the speeds become 0.6 * (1 - 0.9) / 2 = 0.03 and 0.6 * (1 + 0.9) / 2 = 0.57. Along t ball 1
  // rises to 0.92, while ball 2 gets 0.12 in version 0 and -0.12 in version 1. The horizontal spin
  // of each ball changes by (-0.4, 0, 0.3), across the normal.
  struct Expected {
    Resolver resolve;
    const char* name;
    float radius2, mass2;
    Vector3 v1, w1, v2, w2;
  };
  // clang-format off
  const Expected rows[] = {
      {&CollisionResolution::ResolveCollision3, "version 0", 0.5f, 1.0f,
       {0x1.820c4cp-1f, 0, -0x1.0e5606p-1f}, {0x1.99999ap+0f, -0x1.333334p+1f, 0x1.4cccccp+0f},
       {0x1.c08316p-2f, 0, 0x1.89375p-2f}, {-0x1.99999ap-2f, 0x1.99999ap+0f, 0x1.333334p-2f}},
      // Version 1 throws the two balls apart along the tangent (opposite signs) and always turns them
      // about the vertical.
      {&CollisionResolution::ResolveCollision5, "version 1", 0.5f, 1.0f,
       {0x1.820c4cp-1f, 0, -0x1.0e5606p-1f}, {0x1.99999ap+0f, -0x1.637a2ap+1f, 0x1.4cccccp+0f},
       {0x1.f7cedcp-3f, 0, 0x1.0e5606p-1f}, {-0x1.99999ap-2f, 0x1.390baep+0f, 0x1.333334p-2f}},
      // A ball 2 of half the radius and mass: version 0 turns it with ball 1's radius, version 1 with
      // its own (half the horizontal spin change of version 0 on ball 2).
      {&CollisionResolution::ResolveCollision3, "version 0, smaller ball 2", 0.25f, 0.5f,
       {0x1.9e8a12p-1f, 0, -0x1.54357ep-2f}, {0x1.e93e94p+0f, -0x1.61e1e2p+1f, 0x1.111112p+0f},
       {0x1.1005cap-1f, 0, 0x1.1a6212p-1f}, {-0x1.6c16c2p-1f, 0x1.70f0fp+1f, 0x1.111112p-1f}},
      {&CollisionResolution::ResolveCollision5, "version 1, smaller ball 2", 0.25f, 0.5f,
       {0x1.9e8a12p-1f, 0, -0x1.54357ep-2f}, {0x1.e93e94p+0f, -0x1.6bda34p+1f, 0x1.111112p+0f},
       {0x1.85d7c8p-2f, 0, 0x1.54357ep-1f}, {-0x1.6c16c2p-2f, 0x1.a12e6p+0f, 0x1.111112p-2f}},
  };
  // clang-format on

  for (const Expected& row : rows) {
    SCOPED_TRACE(row.name);
    const Material m{0.9f, 0.0f, 0.2f, true};
    auto b1 = Ball({0, 0, 0}, 0.5f, 1, {1, 0, 0}, {2, -3, 1}, m);
    auto b2 = Ball({0.6f, 0, 0.8f}, row.radius2, row.mass2, {}, {0, 1, 0}, m);
    Collision c = Record(*b1, *b2, {3, 0, 4});  // n = (3, 0, 4) / 5
    row.resolve(c);
    ExpectBits(c.body1.motionResolution.velocity, row.v1, "v1");
    ExpectBits(c.body1.motionResolution.angularVelocity, row.w1, "w1");
    ExpectBits(c.body2.motionResolution.velocity, row.v2, "v2");
    ExpectBits(c.body2.motionResolution.angularVelocity, row.w2, "w2");
  }
}

// Ball (radius 0.5, restitution 0.8 with the higher priority) moving (0.5, 0, -1) into a cushion
// whose normal is (0, 0, -1), with contact height 0.4 of the radius.
TEST(CollisionResolutionTest, CushionHitWithHeightOffset) {
  // Without throw, the impulse at the contact height gives an angular speed change of -3.6, as in
  // the linear impulse table; across n = (0, 0, -1) that is a spin of (3.6, 0, 0). With throw the
  // tangential speed also drops, from 0.5 to about 0.357, while the rebound along n stays at 0.8.
  struct Expected {
    Resolver resolve;
    const char* name;
    bool applyThrow;
    Vector3 spin, v1, w1;
  };
  // clang-format off
  const Expected rows[] = {
      // -0.8 along n plus 0.5 along t = (1, -0, 0): the -0 of t.y survives into the velocity.
      {&CollisionResolution::ResolveCollision3, "version 0", false, {},
       {0.5f, -0.0f, 0.8f}, {3.6f, 0, 0}},
      {&CollisionResolution::ResolveCollision5, "version 1", false, {},
       {0.5f, -0.0f, 0.8f}, {3.6f, 0x1.6db6dcp-1f, 0}},
      {&CollisionResolution::ResolveCollision3, "version 0, throw and spin", true, {1, 0, 2},
       {0x1.6db6dcp-2f, 0, 0x1.99999ap-1f}, {0x1.ccccccp+1f, 0x1.6db6dcp-1f, 2}},
      {&CollisionResolution::ResolveCollision5, "version 1, throw and spin", true, {1, 0, 2},
       {0x1.6db6dcp-2f, 0, 0x1.99999ap-1f}, {0x1.ccccccp+1f, 0x1.02995cp-1f, 2}},
  };
  // clang-format on

  for (const Expected& row : rows) {
    SCOPED_TRACE(row.name);
    auto ball = Ball({0, 0, 0}, 0.5f, 1, {0.5f, 0, -1}, row.spin, {0.8f, 1.0f, 0.1f, row.applyThrow});
    auto segment = MakeSegment({-1, 0, -0.5f}, {1, 0, -0.5f});
    auto cushion = MakeCushion(segment, {0, 0.25f, 0});
    cushion->physicsDefinitions->restitutionCoefficient = 0.5f;
    cushion->physicsDefinitions->dynamicFrictionCoefficient = 0.2f;
    cushion->physicsDefinitions->useHeightOffsetInCollision = true;
    Collision c = Record(*ball, *cushion, {0, 0, -0.5f});
    // A marker value that no resolver would produce by itself, so any write to the static side's
    // velocity shows up below. It is set after Record, which would otherwise start again from the
    // neutral record.
    c.body2.motionResolution.velocity = {7, 7, 7};
    row.resolve(c);
    ExpectBits(c.body1.motionResolution.velocity, row.v1, "v1");
    ExpectBits(c.body1.motionResolution.angularVelocity, row.w1, "w1");
    // The static side keeps its motion fields and takes its current transform.
    EXPECT_EQ(c.body2.motionResolution.velocity, (Vector3{7, 7, 7}));
    EXPECT_EQ(c.body2.transformResolution.position, (Vector3{0, 0.25f, 0}));
  }
}

// A sphere class of the game code that answers the shape queries for another radius than its field
// holds: the resolvers must take its answers, giving what a plain sphere of that radius gives.
struct SphereOfOtherRadius : VQPhysics::SphereShape {
  // The radius that the overrides answer with; the inherited radius field is set to a different
  // value so that a resolver reading the field directly gives another result.
  float answered = 0.0f;
  float GetDistanceToSurface(Vector3 /*hitPoint*/) const override { return answered; }
  float MomentOfInertiaWithoutMass() const override {
    // This is 2/5 * r * r, multiplied in a fixed order: for r = 0.5, 2r = 1, r * 2r = 0.5 and 0.5
    // / 5 = 0.1. The results are compared to the bit, so regrouping the factors could change the
    // rounding and fail the test.
    float twoR = answered * 2.0f;
    float rTwoR = answered * twoR;
    return rTwoR / 5.0f;
  }
};

// An oblique ball-ball hit and a cushion hit with contact height, resolved with plain spheres or with
// spheres of the class above answering for the same radii; the records' resolutions only.
struct TwoHits {
  Collision pair, atCushion;
};
// The bodies belong to this function and are destroyed when it returns. Callers may read the
// values held in the records but must not follow their body pointers.
TwoHits ResolveTwoHits(Resolver resolve, bool derived) {
  const Material m{0.9f, 0.0f, 0.2f, true};
  auto b1 = Ball({0, 0, 0}, 0.5f, 1, {1, 0, 0}, {2, -3, 1}, m);
  auto b2 = Ball({0.6f, 0, 0.8f}, 0.25f, 0.5f, {}, {0, 1, 0}, m);
  auto ball = Ball({0, 0, 0}, 0.5f, 1, {0.5f, 0, -1}, {1, 0, 2}, {0.8f, 1.0f, 0.1f, true});
  auto cushion = MakeCushion(MakeSegment({-1, 0, -0.5f}, {1, 0, -0.5f}));
  cushion->physicsDefinitions->restitutionCoefficient = 0.5f;
  cushion->physicsDefinitions->dynamicFrictionCoefficient = 0.2f;
  cushion->physicsDefinitions->useHeightOffsetInCollision = true;
  if (derived) {
    for (PhysicsBody* body : {b1.get(), b2.get(), ball.get()}) {
      auto shape = std::make_shared<SphereOfOtherRadius>();
      // The old radius must be read before body->shape is replaced below. The field then gets 0.1,
      // which matches neither 0.5 nor 0.25, so the plain and derived runs agree only if the
      // resolver asks the virtual methods.
      shape->answered = static_cast<const VQPhysics::SphereShape&>(*body->shape).radius;
      shape->radius = 0.1f;
      shape->mass = body->shape->mass;
      body->shape = shape;
    }
  }
  TwoHits hits{Record(*b1, *b2, {3, 0, 4}), Record(*ball, *cushion, {0, 0, -0.5f})};
  resolve(hits.pair);
  resolve(hits.atCushion);
  return hits;
}

TEST(CollisionResolutionTest, DerivedSphereShapesAnswerForThemselves) {
  for (const Version& version : kVersions) {
    SCOPED_TRACE(version.name);
    const TwoHits plain = ResolveTwoHits(version.resolve, false);
    const TwoHits derived = ResolveTwoHits(version.resolve, true);
    // Each row pairs the derived run with the plain run for the same body. The cushion's side is
    // left out, since it is static and its shape is not replaced.
    const VQPhysics::CollidingBody* sides[][2] = {{&derived.pair.body1, &plain.pair.body1},
                                                  {&derived.pair.body2, &plain.pair.body2},
                                                  {&derived.atCushion.body1, &plain.atCushion.body1}};
    for (const auto& side : sides) {
      ExpectBits(side[0]->motionResolution.velocity, side[1]->motionResolution.velocity, "velocity");
      ExpectBits(side[0]->motionResolution.angularVelocity, side[1]->motionResolution.angularVelocity,
                 "spin");
    }
  }
}

TEST(CollisionResolutionTest, VersionOneReadsTheRecordVersionZeroAndFourTheBodies) {
  const Material m{0.9f, 0.0f, 0.2f, true};
  auto b1 = Ball({0, 0, 0}, 0.5f, 1, {1, 0, 0}, {2, -3, 1}, m);
  auto b2 = Ball({0.6f, 0, 0.8f}, 0.5f, 1, {}, {0, 1, 0}, m);
  Collision recorded = Record(*b1, *b2, {3, 0, 4});
  // The bodies moved on after detection.
  b1->myMotion.velocity = {0, 0, 3};
  // From here the record and the bodies disagree: the record still has ball 1 at (1, 0, 0), the
  // body has (0, 0, 3). Along n that is 0.6 against 2.4, so the two sources cannot give the same
  // result.
  b2->myMotion.angularVelocity = {5, 0, 0};

  Collision fromRecord = recorded;
  CollisionResolution::ResolveCollision5(fromRecord);
  Collision fromBodies = recorded;
  CollisionResolution::ResolveCollision4(fromBodies);
  Collision reference = recorded;
  // Puts the bodies' present motion into a copy of the record. ResolveCollision5 on this copy must
  // then match ResolveCollision4 on the untouched record to the bit.
  reference.body1.motionBeforeCollision = b1->myMotion;
  reference.body2.motionBeforeCollision = b2->myMotion;
  CollisionResolution::ResolveCollision5(reference);

  ExpectBits(fromBodies.body1.motionResolution.velocity, reference.body1.motionResolution.velocity, "v1");
  ExpectBits(fromBodies.body2.motionResolution.angularVelocity,
             reference.body2.motionResolution.angularVelocity, "w2");
  EXPECT_NE(fromRecord.body1.motionResolution.velocity, fromBodies.body1.motionResolution.velocity);
  // The oblique expectation of version 1 holds for the record's motion.
  ExpectBits(fromRecord.body2.motionResolution.velocity, {0x1.f7cedcp-3f, 0, 0x1.0e5606p-1f}, "v2");
}

TEST(CollisionResolutionTest, BallStrikingAStaticBodyOneReboundsAndKeepsItsTangentialSpeed) {
  for (const Version& v : kVersions) {
    SCOPED_TRACE(v.name);
    auto post = Ball({0, 0, 0}, 0.5f, 1, {}, {}, {0.5f});
    post->type = PhysicsBodyType::StaticBody;
    // Friction and throw stay at their defaults of 0 and false, which is why the tangential 0.5
    // survives. The ball's own restitution of 0.7 differs from the post's 0.5 so that the result
    // shows which one was used.
    auto ball = Ball({1, 0, 0}, 0.5f, 1, {-1, 0, 0.5f}, {}, {0.7f});
    Collision c = Record(*post, *ball, {0.5f, 0, 0});
    v.resolve(c);
    // -e * un2 along n = (1, 0, 0), e = 0.5 (equal priorities: the partner's), and ut2 = 0.5 along t.
    ExpectBits(c.body2.motionResolution.velocity, {0.5f, 0.0f, 0.5f}, "v2");
    EXPECT_EQ(c.body1.transformResolution.position, (Vector3{0, 0, 0}));
  }
}

TEST(CollisionResolutionTest, TwoStaticBodiesOnlyTakeTheirTransforms) {
  for (const Version& v : kVersions) {
    SCOPED_TRACE(v.name);
    // A static body with a velocity and spin of its own: a resolver that computed an exchange
    // anyway would change the motion fields checked below.
    auto a = Ball({0, 0, 0}, 0.5f, 1, {1, 0, 0}, {1, 1, 1}, {1.0f, 0, 0.3f});
    auto b = Ball({1, 0, 0}, 0.5f, 1, {}, {}, {1.0f, 0, 0.3f});
    a->type = b->type = PhysicsBodyType::StaticBody;
    Collision c = Record(*a, *b, {0.5f, 0, 0});
    // Makes the transform at collision differ from the body's current one. The expected (0, 0, 0)
    // proves that the resolution takes the current transform, not this one.
    c.body1.transformAtCollision.position = {9, 9, 9};
    const Collision before = c;
    v.resolve(c);
    EXPECT_EQ(c.body1.transformResolution.position, (Vector3{0, 0, 0}));
    EXPECT_EQ(c.body2.transformResolution.position, (Vector3{1, 0, 0}));
    EXPECT_EQ(c.body1.motionResolution.velocity, before.body1.motionResolution.velocity);
    EXPECT_EQ(c.body1.motionResolution.angularVelocity, before.body1.motionResolution.angularVelocity);
    EXPECT_EQ(c.body2.motionResolution.angularVelocity, before.body2.motionResolution.angularVelocity);
  }
}

// The collision point coincides with the centre of ball 1, so there is no direction to take a
// normal from. Velocity is rebuilt from its normal and tangential parts, and both vanish here,
// while the spin of (0, 4, 0) passes through despite friction and throw.
TEST(CollisionResolutionTest, CollisionPointAtTheCentreGivesZeroVelocityAndKeepsSpin) {
  for (const Version& v : {kVersions[0], kVersions[1]}) {
    SCOPED_TRACE(v.name);
    auto b1 = Ball({0, 0, 0}, 0.5f, 1, {1, 0, 2}, {0, 4, 0}, {1.0f, 0, 0.3f, true});
    auto b2 = Ball({1, 0, 0}, 0.5f, 1, {-1, 0, 0}, {}, {1.0f, 0, 0.3f, true});
    Collision c = Record(*b1, *b2, {0, 0, 0});
    v.resolve(c);
    EXPECT_EQ(c.body1.motionResolution.velocity, Vector3::zero());
    EXPECT_EQ(c.body2.motionResolution.velocity, Vector3::zero());
    EXPECT_EQ(c.body1.motionResolution.angularVelocity, (Vector3{0, 4, 0}));
  }
}

// Valid bodies (positive mass and radius) meeting at every angle, from head-on to grazing, with
// and without spin, throw, contact height and mass multipliers: no resolver returns a NaN or an
// infinity.
TEST(CollisionResolutionTest, NoNaNForValidBodiesAtAnyAngle) {
  // Counts resolved records so that a loop that silently runs short also fails: 3 versions * 120
  // headings * 6 offsets * 2 spin cases * 2 records = 8640.
  int resolved = 0;
  for (const Version& v : kVersions) {
    for (int degrees = 0; degrees < 360; degrees += 3) {
      // Offsets of the contact direction from the line of motion: head-on, oblique, grazing.
      for (float offset : {0.0f, 0.3f, 1.2f, 1.5607963f, 1.5707963f, 1.5717963f}) {
        for (bool spin : {false, true}) {
          // Degrees to radians. With the second ball moving at a quarter of the first one's
          // velocity, the closing speed is 1.5 * cos(offset): 1.5 head-on, about 0.015 at
          // 1.5607963, and slightly negative at 1.5717963, where the balls are already parting.
          float heading = static_cast<float>(degrees) * 0.017453292f;
          Vector3 velocity{2.0f * std::cos(heading), 0.0f, 2.0f * std::sin(heading)};
          Vector3 normal{std::cos(heading + offset), 0.0f, std::sin(heading + offset)};
          Vector3 w = spin ? Vector3{3, -20, 7} : Vector3{};
          const Material m{0.9f, 0.0f, 0.2f, true};
          auto b1 = Ball({0, 0, 0}, 0.028575f, 0.17f, velocity, w, m);
          // The centres are two radii apart, 2 * 0.028575 = 0.05715, so the balls just touch and
          // the contact point lies halfway between them.
          auto b2 = Ball(normal * 0.05715f, 0.028575f, 0.17f, velocity * 0.25f, w * -1.0f, m);
          Collision pair = Record(*b1, *b2, normal * 0.028575f);
          // Only one side gets a multiplier, so it does not cancel out as it does in the table,
          // where both sides have the same one.
          pair.body1.useMassMult = true;
          pair.body1.massMult = 0.5f;
          v.resolve(pair);

          auto cushion = MakeCushion(MakeSegment({-1, 0, 0}, {1, 0, 0}));
          cushion->physicsDefinitions->useHeightOffsetInCollision = true;
          cushion->physicsDefinitions->dynamicFrictionCoefficient = 0.2f;
          // Ball 1 can be used again because resolving writes to the record and not to the body,
          // so its motion is still the one set above.
          Collision wall = Record(*b1, *cushion, normal * 0.028575f);
          v.resolve(wall);

          for (const Collision* c : {&pair, &wall}) {
            // ASSERT ends the test at the first bad value instead of repeating the failure over
            // thousands of cases; the message gives the version and heading needed to reproduce
            // it.
            ASSERT_TRUE(Finite(c->body1.motionResolution.velocity))
                << v.name << " " << degrees << " " << offset;
            ASSERT_TRUE(Finite(c->body1.motionResolution.angularVelocity)) << v.name << " " << degrees;
            ASSERT_TRUE(Finite(c->body2.motionResolution.velocity)) << v.name << " " << degrees;
            ASSERT_TRUE(Finite(c->body2.motionResolution.angularVelocity)) << v.name << " " << degrees;
          }
          resolved += 2;
        }
      }
    }
  }
  EXPECT_EQ(resolved, 3 * 120 * 6 * 2 * 2);
}

// Covers a record whose second body was never set and one whose body has no shape, on each
// version. ResolveLinearImpulse is then called with the shapeless ball first and again second,
// since both sides must be checked.
TEST(CollisionResolutionTest, RecordWithoutBodiesOrShapesIsRefused) {
  auto ball = Ball({0, 0, 0}, 0.5f, 1, {1, 0, 0}, {}, {});
  auto shapeless = Ball({1, 0, 0}, 0.5f, 1, {}, {}, {});
  shapeless->shape = nullptr;
  for (const Version& v : kVersions) {
    Collision noBody = Collision::indentity();
    noBody.body1.body = ball.get();
    EXPECT_THROW(v.resolve(noBody), VQPhysics::NullReferenceError) << v.name;
    Collision noShape = Record(*ball, *shapeless, {0.5f, 0, 0});
    EXPECT_THROW(v.resolve(noShape), VQPhysics::NullReferenceError) << v.name;
  }
  Collision noShape = Record(*shapeless, *ball, {0.5f, 0, 0});
  EXPECT_THROW(CollisionResolution::ResolveLinearImpulse(noShape.body1, noShape.body2, 1.0f, 0.0f),
               VQPhysics::NullReferenceError);
  EXPECT_THROW(CollisionResolution::ResolveLinearImpulse(noShape.body2, noShape.body1, 0.0f, 1.0f),
               VQPhysics::NullReferenceError);
}

TEST(CollisionResolutionTest, TraceWritesSevenLinesOnlyForVersionZero) {
  std::vector<std::string> lines;
  auto token = engine::LogEvents::logMessageReceivedThreaded().Subscribe(
      [&](std::string_view condition, std::string_view, engine::LogType) { lines.emplace_back(condition); });
  // The echo, the trace flag and the subscription are shared by the whole process. They are put
  // back before the assertions, because a failing ASSERT leaves the function at once; the handler
  // must also go before lines, which it captures by reference.
  engine::Debug::SetConsoleEcho(false);
  CollisionResolution::canPrintDebugMessages = true;
  auto b1 = Ball({0, 0, 0}, 0.5f, 1, {1, 0, 0}, {}, {1.0f});
  auto b2 = Ball({1, 0, 0}, 0.5f, 1, {}, {}, {1.0f});
  Collision c = Record(*b1, *b2, {0.5f, 0, 0});
  CollisionResolution::ResolveCollision3(c);
  // Taken between the two calls to separate their output: version 0 must write seven lines, and
  // the total must stay at seven after version 1 runs with the flag still on and version 0 with it
  // off.
  const size_t afterVersion0 = lines.size();
  CollisionResolution::ResolveCollision5(c);
  CollisionResolution::canPrintDebugMessages = false;
  CollisionResolution::ResolveCollision3(c);
  engine::LogEvents::logMessageReceivedThreaded().Unsubscribe(token);
  engine::Debug::SetConsoleEcho(true);

  // ASSERT is needed here because the checks below index up to lines[6]. rfind(prefix, 0) == 0
  // holds only when the line begins with that prefix, so the numbers after it are left open.
  ASSERT_EQ(afterVersion0, 7u);
  EXPECT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "un1 1 u1 (1.00, 0.00, 0.00) m1 1");
  EXPECT_EQ(lines[2].rfind("Fn ", 0), 0u);
  EXPECT_EQ(lines[3].rfind("Ft ", 0), 0u);
  EXPECT_EQ(lines[4].rfind("FtMax ", 0), 0u);
  EXPECT_EQ(lines[6].rfind("AngularFt2 ", 0), 0u);
}

}  // namespace
