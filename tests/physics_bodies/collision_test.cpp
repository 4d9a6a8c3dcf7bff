// Collision records: their start values, the side lookups (which answer a side even when nothing
// matches, and never touch an absent body), the mass multiplier, the resolver dispatch and the
// copying of a resolution into the bodies.
#include "physics/collision.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "physics/collision_resolution.h"
#include "test_support.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using physics_bodies_test::MakeBall;
using physics_bodies_test::SameBits;
using VQPhysics::CollidingBody;
using VQPhysics::Collision;
using VQPhysics::PhysicsBody;

static_assert(std::is_trivially_copyable_v<Collision>);
static_assert(std::is_trivially_copyable_v<VQPhysics::ColliderBody>);
static_assert(std::is_trivially_copyable_v<VQPhysics::Contact>);

TEST(CollisionRecordTest, StartValues) {
  const CollidingBody id = CollidingBody::identity();
  EXPECT_EQ(id.body, nullptr);
  EXPECT_TRUE(SameBits(id.transformAtCollision.rotation, Quaternion::identity()));
  EXPECT_TRUE(SameBits(id.transformResolution.rotation, Quaternion::identity()));
  EXPECT_FALSE(id.motionBeforeCollision.isMoving());
  EXPECT_FALSE(id.useMassMult);
  EXPECT_EQ(id.massMult, 0.0f);

  const Collision start = Collision::indentity();
  EXPECT_TRUE(start.isColliding);
  EXPECT_TRUE(SameBits(start.body1.transformAtCollision.rotation, Quaternion::identity()));
  EXPECT_TRUE(SameBits(start.body2.transformResolution.rotation, Quaternion::identity()));
  EXPECT_EQ(start.resolverVersion, 0);
  EXPECT_FALSE(start.isCanceled);

  // The empty record stands for no collision: everything zero, rotations (0, 0, 0, 0).
  const Collision none{};
  EXPECT_FALSE(none.isColliding);
  EXPECT_EQ(none.body1.body, nullptr);
  EXPECT_TRUE(SameBits(none.body1.transformAtCollision.rotation, Quaternion{}));
  EXPECT_TRUE(SameBits(none.body2.transformResolution.rotation, Quaternion{}));
}

class CollisionLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a->tag = "ball";
    b->tag = "cushion";
    c.body1.body = a.get();
    c.body2.body = b.get();
    c.body1.massMult = 1.0f;
    c.body2.massMult = 2.0f;
  }
  std::unique_ptr<PhysicsBody> a = MakeBall();
  std::unique_ptr<PhysicsBody> b = MakeBall();
  std::unique_ptr<PhysicsBody> stranger = MakeBall();
  Collision c = Collision::indentity();
};

TEST_F(CollisionLookupTest, LookupsByBody) {
  EXPECT_EQ(c.CollidingBodyForBody(a.get()).body, a.get());
  EXPECT_EQ(c.CollidingBodyForBody(b.get()).body, b.get());
  EXPECT_EQ(c.OtherCollidingBody(a.get()).body, b.get());
  EXPECT_EQ(c.OtherBody(b.get()), a.get());
  EXPECT_TRUE(c.ContainsBody(b.get()));
  // A body on neither side still gets an answer: body2, its other side body1.
  EXPECT_EQ(c.CollidingBodyForBody(stranger.get()).body, b.get());
  EXPECT_EQ(c.OtherCollidingBody(stranger.get()).body, a.get());
  EXPECT_EQ(c.OtherBody(stranger.get()), a.get());
  EXPECT_FALSE(c.ContainsBody(stranger.get()));
  EXPECT_EQ(c.collidingBody1(), a.get());
  c.collidingBody2(stranger.get());
  EXPECT_EQ(c.body2.body, stranger.get());
  c.collidingBody1PositionAtCollision(Vector3{1.0f, 2.0f, 3.0f});
  EXPECT_TRUE(SameBits(c.body1.transformAtCollision.position, Vector3{1.0f, 2.0f, 3.0f}));
}

TEST_F(CollisionLookupTest, LookupsByTag) {
  EXPECT_EQ(c.CollidingBodyForTag("cushion").body, b.get());
  EXPECT_EQ(c.CollidingBodyForTag("nothing").body, b.get());  // body2 is not tested
  EXPECT_TRUE(c.ContainsTag("cushion"));
  EXPECT_FALSE(c.ContainsTag("nothing"));
  b->tag = "ball";
  EXPECT_EQ(c.CollidingBodyForTag("ball").body, a.get());  // both match: body1
  // A side without a body matches no tag and is never dereferenced.
  c.body1.body = nullptr;
  EXPECT_EQ(c.CollidingBodyForTag("ball").body, b.get());
  EXPECT_TRUE(c.ContainsTag("ball"));
  c.body2.body = nullptr;
  EXPECT_EQ(c.CollidingBodyForTag("ball").body, nullptr);
  EXPECT_FALSE(c.ContainsTag("ball"));
}

TEST_F(CollisionLookupTest, MassMultiplier) {
  b->shape->mass = 0.25f;
  EXPECT_EQ(c.body2.mass(), 0.25f);  // massMult ignored without useMassMult
  c.body2.useMassMult = true;
  EXPECT_EQ(c.body2.mass(), 0.5f);
  CollidingBody id = CollidingBody::identity();
  id.body = a.get();
  EXPECT_TRUE(SameBits(id.mass(), 0.17f));  // massMult 0 ignored as well
  EXPECT_EQ(CollidingBody::identity().mass(), 0.0f);
}

TEST_F(CollisionLookupTest, MotionsBeforeAndApplying) {
  a->myMotion.velocity = Vector3{1.0f, 0.0f, 0.0f};
  c.SetMotionsBeforeCollisions();
  EXPECT_TRUE(SameBits(c.body1.motionBeforeCollision.velocity, Vector3{1.0f, 0.0f, 0.0f}));
  c.body2.body = nullptr;
  c.body2.SetMotionBeforCollision();  // skipped, no body
  c.SetMotionsBeforeCollisions();

  // Any version but 0 and 1 resolves nothing; the resolution fields are still copied, and an absent
  // side is skipped.
  c.resolverVersion = 2;
  c.body1.transformResolution.position = Vector3{0.5f, 0.0f, 0.5f};
  c.body1.motionResolution.angularVelocity = Vector3{0.0f, 7.0f, 0.0f};
  c.ResolveCollisionAndApply();
  EXPECT_TRUE(SameBits(a->currentTransform.position, Vector3{0.5f, 0.0f, 0.5f}));
  EXPECT_TRUE(SameBits(a->currentTransform.rotation, Quaternion::identity()));
  EXPECT_TRUE(SameBits(a->myMotion.angularVelocity, Vector3{0.0f, 7.0f, 0.0f}));
  EXPECT_TRUE(SameBits(a->myMotion.velocity, Vector3{}));

  c.body1.transformAtCollision.position = Vector3{0.25f, 0.0f, 0.0f};
  c.body1.ParamsAtCollisionToCurrent();
  EXPECT_TRUE(SameBits(a->currentTransform.position, Vector3{0.25f, 0.0f, 0.0f}));
  EXPECT_TRUE(SameBits(a->myMotion.velocity, Vector3{1.0f, 0.0f, 0.0f}));
  CollidingBody::identity().ApplyResolution();  // no body: nothing happens
  CollidingBody::identity().ParamsAtCollisionToCurrent();
}

// Versions 0 and 1 run the two pairwise resolvers; the records carry the result, the bodies keep
// their state until the resolution is applied.
TEST_F(CollisionLookupTest, ResolverDispatch) {
  a->currentTransform.position = Vector3{0.0f, 0.0f, 0.0f};
  b->currentTransform.position = Vector3{0.06f, 0.0f, 0.0f};
  a->myMotion.velocity = Vector3{1.0f, 0.0f, 0.0f};
  c.body1.transformAtCollision = a->currentTransform;
  c.body2.transformAtCollision = b->currentTransform;
  c.collisionPoint = Vector3{0.03f, 0.0f, 0.0f};
  c.SetMotionsBeforeCollisions();
  for (int version : {0, 1}) {
    SCOPED_TRACE(version);
    Collision viaDispatch = c;
    viaDispatch.resolverVersion = version;
    Collision direct = viaDispatch;
    viaDispatch.ResolveCollision();
    if (version == 0) {
      VQPhysics::CollisionResolution::ResolveCollision3(direct);
    } else {
      VQPhysics::CollisionResolution::ResolveCollision5(direct);
    }
    EXPECT_TRUE(
        SameBits(viaDispatch.body1.motionResolution.velocity, direct.body1.motionResolution.velocity));
    EXPECT_TRUE(
        SameBits(viaDispatch.body2.motionResolution.velocity, direct.body2.motionResolution.velocity));
    EXPECT_TRUE(
        SameBits(viaDispatch.body2.transformResolution.position, direct.body2.transformResolution.position));
    // Something was resolved: the struck ball moves off.
    EXPECT_GT(viaDispatch.body2.motionResolution.velocity.x, 0.0f);
    EXPECT_TRUE(SameBits(b->myMotion.velocity, Vector3{}));
  }
}

TEST(ColliderBodyTest, BoundsSweepFromCurrentToNext) {
  auto ball = MakeBall(0.5f);
  ball->currentTransform.position = Vector3{1.0f, 0.0f, 2.0f};
  VQPhysics::Transform next;
  next.position = Vector3{-1.0f, 0.0f, 4.0f};
  const VQPhysics::ColliderBody side(ball.get(), next);
  const auto box = side.bounds();
  EXPECT_TRUE(SameBits(box.bottomLeftBound.x, -1.5f));
  EXPECT_TRUE(SameBits(box.bottomLeftBound.y, 1.5f));
  EXPECT_TRUE(SameBits(box.topRightBound.x, 1.5f));
  EXPECT_TRUE(SameBits(box.topRightBound.y, 4.5f));
  // No body or no shape: the all-zero box rather than a crash.
  EXPECT_EQ(VQPhysics::ColliderBody{}.bounds().topRightBound.x, 0.0f);
  PhysicsBody bare;
  EXPECT_EQ(VQPhysics::ColliderBody(&bare, next).bounds().bottomLeftBound.x, 0.0f);
}

}  // namespace
