// Swept ball-ball, ball-segment and ball-chain tests: contact records to the bit, the box tests'
// counters, the dispatch and the degenerate inputs (overlap at the start, a start on the
// segment's line, a body without the expected shape).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "physics/collision_detection.h"
#include "tests/physics_collision/collision_test_bodies.h"

namespace {

using namespace collision_test;
using VQPhysics::Collision;
using VQPhysics::CollisionDetection;
using VQPhysics::CollisionStats;

// Reaches the protected tests the way a derived detection class of the game code would.
struct DetectionProbe : CollisionDetection {
  using CollisionDetection::IsBetweenInclusive;
  using CollisionDetection::TryGetSphereCompositeLineCollision;
  using CollisionDetection::TryGetSphereLineCollision;
  using CollisionDetection::TryGetSphereLineCollision2;
};

void ExpectBits(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_EQ(Bits(actual.x), Bits(expected.x)) << what << ".x " << actual.x << " vs " << expected.x;
  EXPECT_EQ(Bits(actual.y), Bits(expected.y)) << what << ".y " << actual.y << " vs " << expected.y;
  EXPECT_EQ(Bits(actual.z), Bits(expected.z)) << what << ".z " << actual.z << " vs " << expected.z;
}

// The record of "no contact": every field zero, null bodies, rotations (0, 0, 0, 0).
void ExpectEmptyRecord(const Collision& c) {
  EXPECT_FALSE(c.isColliding);
  EXPECT_EQ(c.body1.body, nullptr);
  EXPECT_EQ(c.body2.body, nullptr);
  EXPECT_EQ(Bits(c.timeOfImpact), 0u);
  ExpectBits(c.collisionPoint, Vector3::zero(), "collisionPoint");
  for (const auto* side : {&c.body1, &c.body2}) {
    ExpectBits(side->transformAtCollision.position, Vector3::zero(), "position");
    EXPECT_EQ(side->transformAtCollision.rotation, (Quaternion{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(side->transformResolution.rotation, (Quaternion{0.0f, 0.0f, 0.0f, 0.0f}));
    ExpectBits(side->motionBeforeCollision.velocity, Vector3::zero(), "velocity");
  }
}

// A contact record: the two bodies, their centres at the impact, the collision point and the
// time of impact, all to the bit.
void ExpectContact(const Collision& c, const PhysicsBody* body1, const PhysicsBody* body2, Vector3 p1,
                   Vector3 p2, Vector3 collisionPoint, float timeOfImpact) {
  EXPECT_TRUE(c.isColliding);
  EXPECT_EQ(c.body1.body, body1);
  EXPECT_EQ(c.body2.body, body2);
  ExpectBits(c.body1.transformAtCollision.position, p1, "p1");
  ExpectBits(c.body2.transformAtCollision.position, p2, "p2");
  ExpectBits(c.collisionPoint, collisionPoint, "collisionPoint");
  EXPECT_EQ(Bits(c.timeOfImpact), Bits(timeOfImpact)) << c.timeOfImpact;
}

// The fields of a contact record that no test writes: the values of Collision::indentity().
void ExpectIdentityRest(const Collision& c) {
  for (const auto* side : {&c.body1, &c.body2}) {
    ExpectBits(side->transformResolution.position, Vector3::zero(), "resolution position");
    EXPECT_EQ(side->transformResolution.rotation, Quaternion::identity());
    ExpectBits(side->motionResolution.velocity, Vector3::zero(), "resolution velocity");
    ExpectBits(side->motionResolution.angularVelocity, Vector3::zero(), "resolution spin");
    EXPECT_FALSE(side->useMassMult);
    EXPECT_EQ(Bits(side->massMult), 0u);
  }
  EXPECT_EQ(c.resolverVersion, 0);
  EXPECT_FALSE(c.isCanceled);
  EXPECT_EQ(Bits(c.currentWorldTimeOfImpact), 0u);
}

// A record that has been filled must not keep anything of an earlier test.
Collision Dirty() {
  Collision c = Collision::indentity();
  c.timeOfImpact = 0.5f;
  c.collisionPoint = {9.0f, 9.0f, 9.0f};
  return c;
}

class NarrowPhaseTest : public ::testing::Test {
 protected:
  void SetUp() override { CollisionDetection::stats = CollisionStats{}; }
  const CollisionStats& stats() const { return CollisionDetection::stats; }
};

// ---------------------------------------------------------------------------------------------
// Ball against ball

struct BallBallCase {
  const char* name;
  float r1, r2;
  Vector3 s1Start, s1End, s2Start, s2End;
  bool hit;
  Vector3 p1, p2, collisionPoint;
  float timeOfImpact;
  int boxFails;
};

// clang-format off
const BallBallCase kBallBallCases[] = {
    // Ball 1 closes the gap of 1 after half its move of 2.
    {"head-on half way", 1, 1, {0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 0},
     true, {1, 0, 0}, {3, 0, 0}, {2, 0, 0}, 0.5f, 0},
    // Heights never matter: the same hit with the centres at other heights, recorded at y = 0.
    {"heights ignored", 1, 1, {0, 5, 0}, {2, 5, 0}, {3, -1, 0}, {3, 7, 0},
     true, {1, 0, 0}, {3, 0, 0}, {2, 0, 0}, 0.5f, 0},
    // Contact where (x - 3)^2 + 1 = 4: x = 3 - sqrt(3) = 1.2679492, t = x / 4.
    {"oblique, ball 2 still", 1, 1, {0, 0, 0}, {4, 0, 0}, {3, 0, 1}, {3, 0, 1},
     true, {0x1.449852p+0f, 0, 0}, {3, 0, 1}, {0x1.112614p+1f, 0, 0.5f}, 0x1.449852p-2f, 0},
    {"oblique, both moving", 0.5f, 0.5f, {0, 0, 0}, {2, 0, 1}, {2, 0, 0}, {1.5f, 0, 0.25f},
     true, {0x1.ae7e44p-1f, 0, 0x1.ae7e44p-2f}, {0x1.ca3038p+0f, 0, 0x1.ae7e44p-4f},
     {0x1.50b7acp+0f, 0, 0x1.0d0eeap-2f}, 0x1.ae7e44p-2f, 0},
    // Overlapping by 0.5 and closing at 2: contact a quarter move back, t = -0.25, recorded as 0.25.
    {"overlap at the start", 1, 1, {0, 0, 0}, {1, 0, 0}, {1.5f, 0, 0}, {0.5f, 0, 0},
     true, {-0.25f, 0, 0}, {1.75f, 0, 0}, {0.75f, 0, 0}, 0.25f, 0},
    // Sunk 1.5 deep with a move of 0.25: t = -6; |t| = 6 is kept, not capped at 1.
    {"deep overlap keeps a time above 1", 1, 1, {0, 0, 0}, {0.25f, 0, 0}, {0.5f, 0, 0}, {0.5f, 0, 0},
     true, {-1.5f, 0, 0}, {0.5f, 0, 0}, {-0.5f, 0, 0}, 6.0f, 0},
    {"move ends short (boxes apart)", 1, 1, {0, 0, 0}, {0.9f, 0, 0}, {3, 0, 0}, {3, 0, 0},
     false, {}, {}, {}, 0.0f, 1},
    // Boxes overlap, but the closest approach is 3/sqrt(2) > 2.
    {"closest approach misses", 1, 1, {0, 0, 0}, {4, 0, 4}, {3.5f, 0, 0.5f}, {3.5f, 0, 0.5f},
     false, {}, {}, {}, 0.0f, 0},
    {"touching, moving apart", 1, 1, {0, 0, 0}, {-1, 0, 0}, {2, 0, 0}, {2, 0, 0},
     false, {}, {}, {}, 0.0f, 0},
    {"touching, not moving", 1, 1, {0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0},
     false, {}, {}, {}, 0.0f, 0},
    {"same move, no relative motion", 1, 1, {0, 0, 0}, {1, 0, 0}, {1.5f, 0, 0}, {2.5f, 0, 0},
     false, {}, {}, {}, 0.0f, 0},
};
// clang-format on

TEST_F(NarrowPhaseTest, BallAgainstBallTable) {
  for (const BallBallCase& row : kBallBallCases) {
    SCOPED_TRACE(row.name);
    SetUp();
    auto ball1 = MakeBall(row.s1Start, row.r1);
    auto ball2 = MakeBall(row.s2Start, row.r2);
    ball1->myMotion.velocity = {4.0f, 0.0f, 1.0f};
    ball2->myMotion.angularVelocity = {0.0f, 3.0f, 0.0f};
    Collision c = Dirty();
    bool hit = CollisionDetection::TryGetSphereSphereCollision(Moving(*ball1, row.s1End),
                                                               Moving(*ball2, row.s2End), c);
    EXPECT_EQ(hit, row.hit);
    EXPECT_EQ(stats().ballBallAABBFail, row.boxFails);
    EXPECT_EQ(stats().ballBallCheck, 1 - row.boxFails);
    if (!row.hit) {
      ExpectEmptyRecord(c);
      continue;
    }
    ExpectContact(c, ball1.get(), ball2.get(), row.p1, row.p2, row.collisionPoint, row.timeOfImpact);
    ExpectBits(c.body1.motionBeforeCollision.velocity, ball1->myMotion.velocity, "motion 1");
    ExpectBits(c.body2.motionBeforeCollision.angularVelocity, ball2->myMotion.angularVelocity, "motion 2");
    // The rest keeps the values of Collision::indentity.
    EXPECT_EQ(c.body1.transformResolution.rotation, Quaternion::identity());
    EXPECT_EQ(c.resolverVersion, 0);
    EXPECT_FALSE(c.isCanceled);
    EXPECT_EQ(Bits(c.currentWorldTimeOfImpact), 0u);
    ExpectIdentityRest(c);
  }
}

// The box test of two balls at its edges: boxes that only touch, one float apart, on either side
// and on either axis, signed zeros, and NaN or infinite corners. A miss is counted in
// ballBallAABBFail exactly when AABBBounds::CanCollide of the two swept boxes says no.
TEST_F(NarrowPhaseTest, BallBoxTestAgreesWithTheSweptBoxesAtTheirEdges) {
  const float nan = std::nanf("");
  const float inf = INFINITY;
  const float justAbove2 = std::nextafter(2.0f, 3.0f);
  struct BoxCase {
    const char* name;
    float r1, r2;
    Vector3 s1Start, s1End, s2Start, s2End;
    bool boxesOverlap;
  };
  // clang-format off
  const BoxCase cases[] = {
      {"touching on x, ball 2 to the right", 1, 1, {0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}, true},
      {"touching on x, ball 2 to the left", 1, 1, {0, 0, 0}, {0, 0, 0}, {-2, 0, 0}, {-2, 0, 0}, true},
      {"touching on z, ball 2 behind", 1, 1, {0, 0, 0}, {0, 0, 0}, {0, 0, 2}, {0, 0, 2}, true},
      {"touching on z, ball 2 in front", 1, 1, {0, 0, 0}, {0, 0, 0}, {0, 0, -2}, {0, 0, -2}, true},
      {"a float apart on x, right", 1, 1, {0, 0, 0}, {0, 0, 0}, {justAbove2, 0, 0}, {justAbove2, 0, 0}, false},
      {"a float apart on x, left", 1, 1, {0, 0, 0}, {0, 0, 0}, {-justAbove2, 0, 0}, {-justAbove2, 0, 0}, false},
      {"a float apart on z, behind", 1, 1, {0, 0, 0}, {0, 0, 0}, {0, 0, justAbove2}, {0, 0, justAbove2}, false},
      {"a float apart on z, in front", 1, 1, {0, 0, 0}, {0, 0, 0}, {0, 0, -justAbove2}, {0, 0, -justAbove2}, false},
      {"overlap on x only", 1, 1, {0, 0, 0}, {0, 0, 0}, {1, 0, 3}, {1, 0, 3}, false},
      {"overlap on z only", 1, 1, {0, 0, 0}, {0, 0, 0}, {3, 0, 1}, {3, 0, 1}, false},
      {"reached only by the end of the move", 1, 1, {-5, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}, true},
      {"reached only by ball 2's move", 1, 1, {0, 0, 0}, {0, 0, 0}, {0, 0, 9}, {0, 0, 2}, true},
      {"radii of zero meeting at signed zeros", 0, 0, {-0.0f, 0, -0.0f}, {-0.0f, 0, -0.0f}, {0, 0, 0}, {0, 0, 0}, true},
      // Min and Max of a NaN start and a number end give the end: the box is the end's box.
      {"NaN start of ball 1", 1, 1, {nan, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, true},
      {"NaN start of ball 1, end apart", 1, 1, {nan, 0, 0}, {-3, 0, 0}, {1, 0, 0}, {1, 0, 0}, false},
      {"NaN end of ball 2 on z", 1, 1, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, nan}, false},
      {"NaN radius of ball 2", 1, nan, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, false},
      {"infinite radius of ball 1", inf, 1, {0, 0, 0}, {0, 0, 0}, {100, 0, 100}, {100, 0, 100}, true},
      {"ball 2 at infinity", 1, 1, {0, 0, 0}, {0, 0, 0}, {inf, 0, 0}, {inf, 0, 0}, false},
  };
  // clang-format on
  for (const BoxCase& row : cases) {
    SCOPED_TRACE(row.name);
    const bool reference = VQPhysics::AABBBounds::CanCollide(
        VQPhysics::AABBBounds({row.s1Start.x, 0, row.s1Start.z}, {row.s1End.x, 0, row.s1End.z}, row.r1),
        VQPhysics::AABBBounds({row.s2Start.x, 0, row.s2Start.z}, {row.s2End.x, 0, row.s2End.z}, row.r2));
    ASSERT_EQ(reference, row.boxesOverlap) << "the table row disagrees with the swept boxes";
    SetUp();
    auto ball1 = MakeBall(row.s1Start, row.r1);
    auto ball2 = MakeBall(row.s2Start, row.r2);
    Collision c = Dirty();
    CollisionDetection::TryGetSphereSphereCollision(Moving(*ball1, row.s1End), Moving(*ball2, row.s2End), c);
    EXPECT_EQ(stats().ballBallAABBFail, row.boxesOverlap ? 0 : 1);
    EXPECT_EQ(stats().ballBallCheck, row.boxesOverlap ? 1 : 0);
  }
}

TEST_F(NarrowPhaseTest, RotationsAtImpactAreLerpedByTheTimeOfImpactClampedToOne) {
  const Quaternion halfTurn{0.0f, 1.0f, 0.0f, 0.0f};
  auto ball1 = MakeBall({0, 0, 0}, 1.0f);
  auto ball2 = MakeBall({3, 0, 0}, 1.0f);
  Collision c;
  ASSERT_TRUE(CollisionDetection::TryGetSphereSphereCollision(
      ColliderBody(ball1.get(), At({2, 0, 0}, halfTurn)), Still(*ball2), c));
  EXPECT_EQ(c.body1.transformAtCollision.rotation, Quaternion::Lerp(Quaternion::identity(), halfTurn, 0.5f));
  EXPECT_EQ(c.body2.transformAtCollision.rotation,
            Quaternion::Lerp(Quaternion::identity(), Quaternion::identity(), 0.5f));

  // Time of impact 6: the rotation stops at the predicted one.
  auto deep1 = MakeBall({0, 0, 0}, 1.0f);
  auto deep2 = MakeBall({0.5f, 0, 0}, 1.0f);
  ASSERT_TRUE(CollisionDetection::TryGetSphereSphereCollision(
      ColliderBody(deep1.get(), At({0.25f, 0, 0}, halfTurn)), Still(*deep2), c));
  EXPECT_EQ(c.timeOfImpact, 6.0f);
  EXPECT_EQ(c.body1.transformAtCollision.rotation, halfTurn);
}

TEST_F(NarrowPhaseTest, CoreBallTestRecordsOnlyAndLeavesRotationsAtIdentity) {
  auto ball1 = MakeBall({0, 0, 0}, 1.0f);
  Collision c = Dirty();
  ASSERT_TRUE(CollisionDetection::TryGetSphereSphereCollision(ball1.get(), nullptr, {0, 0, 0}, {2, 0, 0},
                                                              1.0f, {3, 0, 0}, {3, 0, 0}, 1.0f, c));
  EXPECT_EQ(c.body1.body, ball1.get());
  EXPECT_EQ(c.body2.body, nullptr);
  EXPECT_EQ(c.timeOfImpact, 0.5f);
  EXPECT_EQ(c.body1.transformAtCollision.rotation, Quaternion::identity());
  EXPECT_EQ(stats().ballBallCheck, 0);
  EXPECT_EQ(stats().ballBallAABBFail, 0);
}

// ---------------------------------------------------------------------------------------------
// Dispatch

TEST_F(NarrowPhaseTest, DispatchPutsTheBallFirstWhateverTheArgumentOrder) {
  auto ball = MakeBall({0, 0, 2}, 0.5f);
  auto cushion = MakeCushion(MakeSegment({-1, 0, 0}, {1, 0, 0}));
  Collision ballFirst;
  Collision cushionFirst;
  ASSERT_TRUE(CollisionDetection::TryGetCollision(Moving(*ball, {0, 0, 0}), Still(*cushion), ballFirst));
  ASSERT_TRUE(CollisionDetection::TryGetCollision(Still(*cushion), Moving(*ball, {0, 0, 0}), cushionFirst));
  for (const Collision* c : {&ballFirst, &cushionFirst}) {
    EXPECT_EQ(c->body1.body, ball.get());
    EXPECT_EQ(c->body2.body, cushion.get());
    EXPECT_EQ(c->timeOfImpact, 0.75f);
  }
  EXPECT_EQ(stats().ballLineCheck, 2);
}

TEST_F(NarrowPhaseTest, PairsWithoutABallOrWithoutAShapeGiveTheEmptyRecordAndCountNothing) {
  auto segment1 = MakeCushion(MakeSegment({-1, 0, 0}, {1, 0, 0}));
  auto segment2 = MakeCushion(MakeSegment({0, 0, -1}, {0, 0, 1}));
  auto shapeless = MakeBall({0, 0, 0}, 0.5f);
  shapeless->shape = nullptr;
  auto geometryless = MakeCushion(std::make_shared<VQPhysics::Shape>());
  auto ball = MakeBall({0, 0, 0.2f}, 0.5f);

  struct Pair {
    const char* name;
    ColliderBody a, b;
  };
  const Pair pairs[] = {
      {"two segments", Still(*segment1), Still(*segment2)},
      {"ball and a body without a shape", Moving(*ball, {0, 0, -1}), Still(*shapeless)},
      {"body without a shape and ball", Still(*shapeless), Moving(*ball, {0, 0, -1})},
      {"ball and a shape without geometry", Moving(*ball, {0, 0, -1}), Still(*geometryless)},
      {"null body", ColliderBody(), Moving(*ball, {0, 0, -1})},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.name);
    Collision c = Dirty();
    EXPECT_FALSE(CollisionDetection::TryGetCollision(pair.a, pair.b, c));
    ExpectEmptyRecord(c);
  }
  EXPECT_EQ(
      stats().ballBallCheck + stats().ballBallAABBFail + stats().ballLineCheck + stats().ballLineAABBFail, 0);
}

TEST_F(NarrowPhaseTest, SegmentTestOnABodyWithoutASegmentGivesTheEmptyRecord) {
  auto ball = MakeBall({0, 0, 2}, 0.5f);
  auto otherBall = MakeBall({0, 0, 0}, 0.5f);
  auto shapeless = MakeCushion(nullptr);
  for (PhysicsBody* body : {otherBall.get(), shapeless.get()}) {
    Collision c = Dirty();
    EXPECT_FALSE(DetectionProbe::TryGetSphereLineCollision(Moving(*ball, {0, 0, 0}), Still(*body), c));
    ExpectEmptyRecord(c);
    c = Dirty();
    EXPECT_FALSE(
        DetectionProbe::TryGetSphereCompositeLineCollision(Moving(*ball, {0, 0, 0}), Still(*body), c));
    ExpectEmptyRecord(c);
  }
  EXPECT_EQ(stats().ballLineCheck + stats().ballLineAABBFail, 0);
}

TEST_F(NarrowPhaseTest, JumpTableHoldsTheThreeBallTests) {
  const auto& row =
      CollisionDetection::collisionJumpTable.at(std::type_index(typeid(VQPhysics::SphereShape)));
  ASSERT_EQ(row.size(), 3u);
  auto ball = MakeBall({0, 0, 2}, 0.5f);
  auto cushion = MakeCushion(MakeSegment({-1, 0, 0}, {1, 0, 0}));
  Collision c;
  EXPECT_TRUE(
      row.at(std::type_index(typeid(VQPhysics::LineShape)))(Moving(*ball, {0, 0, 0}), Still(*cushion), c));
  EXPECT_EQ(c.timeOfImpact, 0.75f);
}

// ---------------------------------------------------------------------------------------------
// Ball against segment: segment (-1, 0, 0)-(1, 0, 0) unless a row says otherwise, ball radius 0.5.

struct SegmentCase {
  const char* name;
  Vector3 sphereStart, sphereEnd;
  bool usesNormal;
  Vector3 normal;
  bool hit;
  Vector3 p1, p2, collisionPoint;
  float timeOfImpact;
  int checks, boxFails;
};

// clang-format off
const SegmentCase kSegmentCases[] = {
    // Crosses the segment's middle; touches with the centre 0.5 above the line, 1.5 of a move of 4.
    // The cushion body stands at height 0.3: its recorded position keeps it.
    {"face-on, through the line", {0, 0, 2}, {0, 0, -2}, false, {},
     true, {-0.0f, 0, 0.5f}, {0, 0.3f, 0}, {0, 0, 0}, 0.375f, 1, 0},
    {"face-on, ending on the line", {0, 0, 2}, {0, 0, 0}, false, {},
     true, {-0.0f, 0, 0.5f}, {0, 0.3f, 0}, {0, 0, 0}, 0.75f, 1, 0},
    {"move ends one radius from the line", {0, 0, 2}, {0, 0, 0.5f}, false, {},
     true, {-0.0f, 0, 0.5f}, {0, 0.3f, 0}, {0, 0, 0}, 1.0f, 1, 0},
    // Oblique: touches with the contact exactly at the end (-1, 0, 0), still on the segment.
    {"oblique, contact at the end point", {-2, 0, 1}, {2, 0, -1}, false, {},
     true, {-1, 0, 0.5f}, {0, 0.3f, 0}, {-1, 0, 0}, 0.25f, 1, 0},
    // Passes 0.3 beyond the end (1, 0, 0): the end is hit as a still ball of radius 0.
    {"beyond the end: end point", {1.3f, 0, 2}, {1.3f, 0, -2}, false, {},
     true, {0x1.4cccccp+0f, 0, 0x1.99999p-2f}, {1, 0, 0}, {0x1.fffffcp-1f, 0, -0x1p-23f},
     0x1.99999cp-2f, 1, 0},
    // The mirror image past the first end (-1, 0, 0): the face point lies outside the segment on the
    // side of lineStart, so lineStart is the end tested as a still ball.
    {"beyond the first end: end point", {-1.3f, 0, 2}, {-1.3f, 0, -2}, false, {},
     true, {-0x1.4cccccp+0f, 0, 0x1.99999p-2f}, {-1, 0, 0}, {-0x1.fffffcp-1f, 0, -0x1p-23f},
     0x1.99999cp-2f, 1, 0},
    // Ends near the end (1, 0, 0) with no face case holding (the crossing, the end's feet and the
    // move's line all miss): the ends are tested as still balls, the second end first.
    {"no face case: end point", {1.6f, 0, 1}, {1.3f, 0, 0.3f}, false, {},
     true, {0x1.54edaap+0f, 0, 0x1.7f10ap-2f}, {1, 0, 0}, {1, 0, 0}, 0x1.c9cf8ep-1f, 1, 0},
    // A move of 1e-5 ends on the line: its squared length is the shortest that counts as a move, but
    // its length is not above the 1e-5 cut, so its unit move is zero. The contact is placed along
    // the move scaled up, one radius back from the crossing, and the time of impact is 0.
    {"face-on, a move at the length cut", {0, 0, 0x1.4f8b58p-17f}, {0, 0, 0}, false, {},
     true, {-0.0f, 0, 0.5f}, {0, 0.3f, 0}, {0, 0, 0}, 0.0f, 1, 0},
    {"one-sided, moving along the normal", {0, 0, 2}, {0, 0, 0}, true, {0, 0, -1},
     false, {}, {}, {}, 0.0f, 0, 0},
    {"one-sided, moving against the normal", {0, 0, 2}, {0, 0, 0}, true, {0, 0, 1},
     true, {-0.0f, 0, 0.5f}, {0, 0.3f, 0}, {0, 0, 0}, 0.75f, 1, 0},
    // A move whose squared length is exactly 9.99999944e-11 still counts as a move and passes; the
    // float below it counts as no move, so the segment is tested (and the start on the line finds
    // nothing).
    {"one-sided, shortest move along the normal", {0, 0, 0}, {0, 0, -0x1.4f8b58p-17f}, true, {0, 0, -1},
     false, {}, {}, {}, 0.0f, 0, 0},
    {"one-sided, below the shortest move", {0, 0, 0}, {0, 0, -0x1.4f8b56p-17f}, true, {0, 0, -1},
     false, {}, {}, {}, 0.0f, 1, 0},
    // Passes within a radius of both ends, but parallel moves get no end-point test.
    {"parallel to the segment", {-3, 0, 0.3f}, {3, 0, 0.3f}, false, {},
     false, {}, {}, {}, 0.0f, 1, 0},
    // A move of 1e-4 that comes within one radius of the line at a shallow angle: det = 2 * 4.17e-7
    // of the unnormalised directions is below epsilon, so it counts as parallel and finds nothing.
    {"almost parallel short move", {0, 0, 0x1.000006p-1f}, {0x1.a36e2ep-14f, 0, 0x1.fffffp-2f}, false, {},
     false, {}, {}, {}, 0.0f, 1, 0},
    {"not moving, touching", {0, 0, 0.5f}, {0, 0, 0.5f}, false, {},
     false, {}, {}, {}, 0.0f, 1, 0},
    {"boxes apart", {0, 0, 5}, {0, 0, 4}, false, {},
     false, {}, {}, {}, 0.0f, 0, 1},
    // The start lies on the segment's line: the face formula divides 0 by 0, the NaN contact fails
    // the on-segment test and the end-point test against (-1, 0, 0) misses: no contact.
    {"start on the line, end out of reach", {0, 0, 0}, {0, 0, -1}, false, {},
     false, {}, {}, {}, 0.0f, 1, 0},
    // The same NaN path near an end: the end-point test finds the overlap with (-1, 0, 0).
    {"start on the line, end in reach", {-0.8f, 0, 0}, {-1.8f, 0, -1}, false, {},
     true, {-0x1.1f2c2p-1f, 0, 0x1.e9b5eap-3f}, {-1, 0, 0}, {-1, 0, -0x1p-26f}, 0x1.e9b5eap-3f, 1, 0},
};
// clang-format on

TEST_F(NarrowPhaseTest, BallAgainstSegmentTable) {
  for (const SegmentCase& row : kSegmentCases) {
    SCOPED_TRACE(row.name);
    SetUp();
    auto ball = MakeBall(row.sphereStart, 0.5f);
    ball->myMotion.velocity = {0.0f, 0.0f, -2.0f};
    auto segment = MakeSegment({-1, 0, 0}, {1, 0, 0});
    segment->usesNormal = row.usesNormal;
    segment->normal = row.normal;
    auto cushion = MakeCushion(segment, {0, 0.3f, 0});
    Collision c = Dirty();
    bool hit = CollisionDetection::TryGetCollision(Moving(*ball, row.sphereEnd), Still(*cushion), c);
    EXPECT_EQ(hit, row.hit);
    EXPECT_EQ(stats().ballLineCheck, row.checks);
    EXPECT_EQ(stats().ballLineAABBFail, row.boxFails);
    if (!row.hit) {
      ExpectEmptyRecord(c);
      continue;
    }
    ExpectContact(c, ball.get(), cushion.get(), row.p1, row.p2, row.collisionPoint, row.timeOfImpact);
    ExpectBits(c.body1.motionBeforeCollision.velocity, ball->myMotion.velocity, "motion");
    EXPECT_EQ(c.body1.transformAtCollision.rotation, Quaternion::identity());
    EXPECT_EQ(c.body2.transformAtCollision.rotation, Quaternion::identity());
    ExpectIdentityRest(c);
  }
}

TEST_F(NarrowPhaseTest, SegmentIsPlacedByTheCushionsTransformAndTheBallByItsOffset) {
  // Segment (-1, 0, 0)-(1, 0, 0) of a cushion standing at z = -1; ball centre offset (0, 0, 1) from a
  // body moving from z = 0 to z = -2: the face-on hit of a ball from z = 1 to z = -1 onto the line
  // z = -1, touching with the centre at z = -0.5 after 1.5 of the move of 2.
  auto sphere = std::make_shared<VQPhysics::SphereShape>();
  sphere->radius = 0.5f;
  sphere->position = {0.0f, 0.0f, 1.0f};
  PhysicsBody ball;
  ball.shape = sphere;
  ball.type = PhysicsBodyType::DynamicBody;
  auto cushion = MakeCushion(MakeSegment({-1, 0, 0}, {1, 0, 0}), {0, 0, -1});
  Collision c;
  ASSERT_TRUE(CollisionDetection::TryGetCollision(Moving(ball, {0, 0, -2}), Still(*cushion), c));
  EXPECT_EQ(c.timeOfImpact, 0.75f);
  EXPECT_EQ(c.body1.transformAtCollision.position, (Vector3{0, 0, -0.5f}));
  EXPECT_EQ(c.collisionPoint, (Vector3{0, 0, -1}));
  EXPECT_EQ(c.body2.transformAtCollision.position, (Vector3{0, 0, -1}));
}

// A turned cushion and a turned ball with an offset centre meet exactly as an unturned cushion and
// ball whose points were turned beforehand by the engine's rotation, engine::operator*(Quaternion,
// Vector3): the placements on the table plane follow that rotation to the bit. The tilted turns
// give every term of the rotation a part; the ball turns during its move in the last two rows.
TEST_F(NarrowPhaseTest, TurnedBodiesArePlacedByTheEnginesRotation) {
  const Quaternion tilt = Quaternion::Normalize({0.3f, -0.5f, 0.2f, 0.8f});
  const Quaternion otherTilt = Quaternion::Normalize({-0.6f, 0.1f, 0.4f, 0.3f});
  const Quaternion quarterTurn = Quaternion::AngleAxis(90.0f, Vector3::up());
  struct Case {
    const char* name;
    Quaternion cushionTurn, ballTurn, ballNextTurn;
    float ballX;  // x of the ball's straight path from z = 2 to z = -2
  };
  const Case cases[] = {
      {"face contact, tilted cushion", tilt, Quaternion::identity(), Quaternion::identity(), 0.2f},
      {"face contact, quarter-turned cushion", quarterTurn, otherTilt, otherTilt, -0.3f},
      {"face contact, ball turning", otherTilt, tilt, quarterTurn, 0.45f},
      {"beyond the end, ball turning", tilt, quarterTurn, otherTilt, 1.3f},
  };
  const Vector3 cushionAt{0.1f, 0.2f, -0.15f};
  const Vector3 ballOffset{0.05f, 0.1f, -0.2f};
  // The local points that the turn takes close to (-1, 0, 0) and (1, 0, 0) on the table.
  auto local = [&](Quaternion turn, Vector3 world) {
    return Quaternion::Inverse(turn) * (world - cushionAt);
  };
  auto onTable = [](Vector3 v) { return Vector3{v.x, 0.0f, v.z}; };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const Vector3 p1 = local(row.cushionTurn, {-1, 0, 0});
    const Vector3 p2 = local(row.cushionTurn, {1, 0, 0});
    auto cushion = MakeCushion(MakeSegment(p1, p2), cushionAt);
    cushion->currentTransform.rotation = row.cushionTurn;
    auto sphere = std::make_shared<VQPhysics::SphereShape>();
    sphere->radius = 0.5f;
    sphere->position = ballOffset;
    PhysicsBody ball;
    ball.shape = sphere;
    ball.type = PhysicsBodyType::DynamicBody;
    ball.currentTransform = At(Vector3{row.ballX, 0, 2} - row.ballTurn * ballOffset, row.ballTurn);
    const Transform ballNext =
        At(Vector3{row.ballX, 0, -2} - row.ballNextTurn * ballOffset, row.ballNextTurn);

    // The same move with everything turned beforehand.
    auto flatCushion = MakeCushion(
        MakeSegment(onTable(cushionAt + row.cushionTurn * p1), onTable(cushionAt + row.cushionTurn * p2)));
    auto flatBall = MakeBall(onTable(ball.currentTransform.position + row.ballTurn * ballOffset), 0.5f);
    const Vector3 flatEnd = onTable(ballNext.position + row.ballNextTurn * ballOffset);

    Collision turned;
    Collision flat;
    ASSERT_TRUE(CollisionDetection::TryGetCollision(ColliderBody(&ball, ballNext), Still(*cushion), turned));
    ASSERT_TRUE(CollisionDetection::TryGetCollision(Moving(*flatBall, flatEnd), Still(*flatCushion), flat));
    EXPECT_EQ(Bits(turned.timeOfImpact), Bits(flat.timeOfImpact));
    ExpectBits(turned.collisionPoint, flat.collisionPoint, "collisionPoint");
    ExpectBits(turned.body1.transformAtCollision.position, flat.body1.transformAtCollision.position,
               "centre");
  }
}

TEST_F(NarrowPhaseTest, BetweenInclusiveToleratesEpsilonAndIgnoresHeight) {
  const Vector3 a{-1, 0, 0};
  const Vector3 b{1, 0, 0};
  EXPECT_TRUE(DetectionProbe::IsBetweenInclusive(a, b, {1.0f, 7.0f, 0.0f}));
  EXPECT_TRUE(DetectionProbe::IsBetweenInclusive(b, a, {1.0000005f, 0.0f, 0.0f}));
  EXPECT_FALSE(DetectionProbe::IsBetweenInclusive(a, b, {1.000002f, 0.0f, 0.0f}));
  EXPECT_FALSE(DetectionProbe::IsBetweenInclusive(a, b, {0.0f, 0.0f, -0.00001f}));
  EXPECT_FALSE(DetectionProbe::IsBetweenInclusive(a, b, {std::nanf(""), 0.0f, 0.0f}));
}

// ---------------------------------------------------------------------------------------------
// Ball against chain: the ball moves by (0, 0, -3) from (0, 0, 2) unless moved, radius 0.5.

class ChainTest : public NarrowPhaseTest {
 protected:
  std::shared_ptr<VQPhysics::LineShape> far = MakeSegment({10, 0, 10}, {11, 0, 10});
  // Two segments mirrored about x = 0, both reached at the same time of impact; only the sign of
  // the contact point's x tells them apart.
  std::shared_ptr<VQPhysics::LineShape> tiltRight = MakeSegment({-0.5f, 0, -1}, {1, 0, 0.5f});
  std::shared_ptr<VQPhysics::LineShape> tiltLeft = MakeSegment({0.5f, 0, -1}, {-1, 0, 0.5f});
  std::shared_ptr<VQPhysics::LineShape> flatLower = MakeSegment({-1, 0, -0.8f}, {1, 0, -0.8f});
  std::unique_ptr<PhysicsBody> ball = MakeBall({0, 0, 2}, 0.5f);

  Collision Test(const std::vector<std::shared_ptr<VQPhysics::LineShape>>& segments, bool expectHit = true) {
    auto chain = MakeChain(segments);
    Collision c = Dirty();
    Vector3 end = ball->currentTransform.position + Vector3{0, 0, -3};
    EXPECT_EQ(CollisionDetection::TryGetCollision(Moving(*ball, end), Still(*chain), c), expectHit);
    if (expectHit) {
      EXPECT_EQ(c.body2.body, chain.get());
    }
    return c;
  }
};

TEST_F(ChainTest, EarliestSegmentWinsAndTheFirstListedOnATie) {
  const Vector3 centre{-0.0f, 0, 0x1.a82798p-3f};
  const float tieTime = 0x1.31fcb2p-1f;

  Collision c = Test({far, tiltRight, flatLower, tiltLeft});
  EXPECT_EQ(Bits(c.timeOfImpact), Bits(tieTime));
  ExpectBits(c.body1.transformAtCollision.position, centre, "p1");
  ExpectBits(c.collisionPoint, {0x1.6a09e8p-2f, 0, -0x1.2bec34p-3f}, "collisionPoint of the right tilt");
  EXPECT_EQ(stats().ballLineAABBFail, 1);  // the far segment
  EXPECT_EQ(stats().ballLineCheck, 3);

  c = Test({tiltLeft, tiltRight});
  EXPECT_EQ(Bits(c.timeOfImpact), Bits(tieTime));
  ExpectBits(c.collisionPoint, {-0x1.6a09e8p-2f, 0, -0x1.2bec34p-3f}, "collisionPoint of the left tilt");

  // A later segment alone still collides, later.
  c = Test({flatLower});
  EXPECT_EQ(Bits(c.timeOfImpact), Bits(0x1.888888p-1f));
}

TEST_F(ChainTest, ChainBoxMissCountsOnceAndEmptyChainNeverCollides) {
  ball->currentTransform = At({20, 0, 2});
  Collision c = Test({far, tiltRight}, false);
  ExpectEmptyRecord(c);
  EXPECT_EQ(stats().ballLineAABBFail, 1);
  EXPECT_EQ(stats().ballLineCheck, 0);

  ball->currentTransform = At({0, 0, 2});
  c = Test({}, false);
  ExpectEmptyRecord(c);
}

TEST_F(NarrowPhaseTest, CountersWrapAroundInsteadOfOverflowing) {
  CollisionDetection::stats.ballBallCheck = INT32_MAX;
  auto ball1 = MakeBall({0, 0, 0}, 1.0f);
  auto ball2 = MakeBall({3, 0, 0}, 1.0f);
  Collision c;
  EXPECT_TRUE(CollisionDetection::TryGetSphereSphereCollision(Moving(*ball1, {2, 0, 0}), Still(*ball2), c));
  EXPECT_EQ(stats().ballBallCheck, INT32_MIN);
}

TEST(CollisionStatsTest, ClearKeepsSortIterations) {
  CollisionStats s{1, 2, 3, 4, 5, 6, 7, 8};
  s.Clear();
  EXPECT_EQ(s.sortIterations, 5);
  EXPECT_EQ(s.ballBallAABBFail + s.ballBallCheck + s.ballLineAABBFail + s.ballLineCheck + s.sweepChecks +
                s.sweepItems + s.sweepPotentialCollisions,
            0);
}

}  // namespace
