// Transforms: local/world conversions both ways along a chain of parents, re-parenting with and
// without keeping the world placement, and a mesh renderer's world box.
#include <cmath>

#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/scene_tree.h"
#include "engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Turns (x, y, z) into (-x, y, -z). With only zeros and ones there is no rounding, which is why
// the tests using it can compare with EXPECT_EQ.
constexpr Quaternion kHalfTurnY{0.0f, 1.0f, 0.0f, 0.0f};  // 180 degrees about y: exact in floats

// Compares each axis with an absolute tolerance, for results that pass through the rounded sines
// and cosines of a general angle.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public engine_test::EngineTest {
 protected:
  // Parent at (10, 0, 0), turned half about y, scale 2; child at local (1, 2, 3), scale (1, 1, 0.5).
  void SetUp() override {
    EngineTest::SetUp();
    parent_ = &GameObject::Create("P");
    // Attached before any placement is set, so the values given to the child below are plain local
    // values.
    child_ = &GameObject::Create("C", &parent_->transform());
    parent_->transform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    parent_->transform().SetLocalRotation(kHalfTurnY);
    parent_->transform().SetLocalScale({2.0f, 2.0f, 2.0f});
    child_->transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    child_->transform().SetLocalScale({1.0f, 1.0f, 0.5f});
  }
  GameObject* parent_ = nullptr;
  GameObject* child_ = nullptr;
};

TEST_F(TransformTest, WorldValuesFollowTheChainExactly) {
  const engine::Transform& c = child_->transform();
  // (1, 2, 3) scaled by 2 -> (2, 4, 6), turned -> (-2, 4, -6), moved -> (8, 4, -6).
  EXPECT_EQ(c.position(), Vector3(8.0f, 4.0f, -6.0f));
  // The child has no rotation of its own, so it shows the parent's.
  EXPECT_EQ(c.rotation(), kHalfTurnY);
  // Scales multiply along the chain: 2 times (1, 1, 0.5).
  EXPECT_EQ(c.lossyScale(), Vector3(2.0f, 2.0f, 1.0f));
  // A local point of the child: scaled (1, 1, 0.5), then through the parent.
  EXPECT_EQ(c.TransformPoint({1.0f, 0.0f, 2.0f}), Vector3(6.0f, 4.0f, -8.0f));
  // Directions are only turned; neither scale nor position changes them.
  EXPECT_EQ(c.TransformDirection({1.0f, 0.0f, 2.0f}), Vector3(-1.0f, 0.0f, -2.0f));
  // Vectors are scaled and turned but not moved: (1, 0, 2) by (2, 2, 1) is (2, 0, 2), turned (-2,
  // 0, -2).
  EXPECT_EQ(c.TransformVector({1.0f, 0.0f, 2.0f}), Vector3(-2.0f, 0.0f, -2.0f));
  // Undoes the steps in reverse: (6, 4, -8) less (10, 0, 0) is (-4, 4, -8), turned back (4, 4, 8),
  // halved (2, 2, 4), less (1, 2, 3) is (1, 0, 1), and divided by (1, 1, 0.5) it is (1, 0, 2).
  EXPECT_EQ(c.InverseTransformPoint({6.0f, 4.0f, -8.0f}), Vector3(1.0f, 0.0f, 2.0f));
  EXPECT_EQ(c.InverseTransformDirection({-1.0f, 0.0f, -2.0f}), Vector3(1.0f, 0.0f, 2.0f));
  EXPECT_EQ(c.InverseTransformVector({-2.0f, 0.0f, -2.0f}), Vector3(1.0f, 0.0f, 2.0f));
}

TEST_F(TransformTest, RelativeOffsetIsTheScaledPointInTheObjectsOrientation) {
  // What the scene binding computes for a collider point: world point minus world position, turned
  // back by the world-to-local direction transform.
  const engine::Transform& c = child_->transform();
  Vector3 p{1.0f, 0.0f, 2.0f};
  // In numbers: (6, 4, -8) less (8, 4, -6) is (-2, 0, -2), and turned back it is (2, 0, 2). The
  // direction transform leaves the scale in the result; the point transform would divide it out.
  Vector3 offset = c.InverseTransformDirection(c.TransformPoint(p) - c.position());
  EXPECT_EQ(offset, Vector3(2.0f, 0.0f, 2.0f));  // p scaled by the lossy scale (2, 2, 1)
}

TEST_F(TransformTest, RoundTripsUnderAGeneralRotation) {
  // Parent and child turn about different axes, so a wrong order of the two rotations would show.
  parent_->transform().SetLocalRotation(Quaternion::AngleAxis(37.0f, Vector3(0.3f, 1.0f, -0.2f)));
  child_->transform().SetLocalRotation(Quaternion::AngleAxis(-80.0f, Vector3(1.0f, 0.0f, 0.0f)));
  const engine::Transform& c = child_->transform();
  const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {-4.5f, 0.25f, 7}};
  for (Vector3 p : points) {
    ExpectNear(c.InverseTransformPoint(c.TransformPoint(p)), p);
    ExpectNear(c.InverseTransformDirection(c.TransformDirection(p)), p);
    ExpectNear(c.InverseTransformVector(c.TransformVector(p)), p);
  }
  Vector3 target{3.0f, -1.0f, 2.0f};
  // The target is a world position, so the setter has to convert it through the turned and scaled
  // parent.
  child_->transform().SetPosition(target);
  ExpectNear(c.position(), target);
  Quaternion q = Quaternion::AngleAxis(15.0f, Vector3(0.0f, 0.0f, 1.0f));
  child_->transform().SetRotation(q);
  Quaternion r = c.rotation();
  // A quaternion and its negative describe the same rotation, so the dot product may come out as 1
  // or -1.
  EXPECT_NEAR(std::fabs(Quaternion::Dot(r, q)), 1.0f, 1e-5f);
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementOrLocalValues) {
  GameObject& other = GameObject::Create("O");
  other.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
  Vector3 before = child_->transform().position();
  // By default the world placement is kept and the local values are recomputed: (8, 4, -6) less
  // the new parent's (0, 1, 0) is (8, 3, -6). The world scale (2, 2, 1) becomes local, as the new
  // parent has no scale of its own.
  child_->transform().SetParent(&other.transform());
  EXPECT_EQ(child_->transform().position(), before);
  EXPECT_EQ(child_->transform().localPosition(), Vector3(8.0f, 3.0f, -6.0f));
  EXPECT_EQ(child_->transform().localScale(), Vector3(2.0f, 2.0f, 1.0f));

  // With false the local numbers stay as they are, so the child moves in the world.
  child_->transform().SetParent(&parent_->transform(), false);
  EXPECT_EQ(child_->transform().localPosition(), Vector3(8.0f, 3.0f, -6.0f));
  child_->transform().SetParent(nullptr);
  EXPECT_EQ(child_->transform().parent(), nullptr);
  // Without a parent the child is a root itself, next to P and O.
  EXPECT_EQ(engine::SceneTree::rootCount(), 3u);
}

TEST_F(TransformTest, MeshRendererWorldBoundsCoverTheTurnedScaledBox) {
  GameObject& g = GameObject::Create("Mesh");
  g.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
  g.transform().SetLocalRotation(kHalfTurnY);
  g.transform().SetLocalScale({2.0f, 1.0f, 1.0f});
  auto& r = g.AddComponent<engine::MeshRenderer>();
  // The second argument is the full size, so the local extents are 1 on each axis.
  r.localBounds = engine::Bounds({1.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
  engine::Bounds b = r.bounds();
  // The centre (1, 0, 0) is scaled to (2, 0, 0), turned to (-2, 0, 0) and moved by 1 to (-1, 0,
  // 0).
  EXPECT_EQ(b.center, Vector3(-1.0f, 0.0f, 0.0f));
  // The half turn flips the signs of x and z, but extents must stay positive: (1, 1, 1) scaled by
  // (2, 1, 1) gives (2, 1, 1).
  EXPECT_EQ(b.extents, Vector3(2.0f, 1.0f, 1.0f));
}

}  // namespace
