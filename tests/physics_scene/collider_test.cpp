// The colliders' shapes: what the world gets, the object-relative copies, the mesh fitting aids and
// the editor scene aids.
#include <gtest/gtest.h>

#include <memory>

#include "engine/gizmos.h"
#include "engine/mesh_renderer.h"
#include "physics/composite_line_shape.h"
#include "tests/physics_scene/scene_test_support.h"

namespace physics_scene_test {
namespace {

using VQPhysics::CompositeLineShape;
using VQPhysics::LineShape;
using VQPhysics::SphereShape;

// Positions that pass through an object's transform pick up rounding, so components are compared
// to within 1e-6. Values that are merely copied are checked with EXPECT_EQ instead.
void ExpectNear(engine::Vector3 a, engine::Vector3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-6f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-6f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-6f) << what;
}

// Placed gives its objects a position, a turn and an uneven scale together, so each expected value
// below shows which of the three was applied.
class ColliderTest : public SceneTest {
 protected:
  // An object placed at (1, 0, 2), turned a quarter about the vertical and stretched 2x along its x.
  engine::GameObject& Placed(const char* name) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.transform().SetLocalPosition({1.0f, 0.0f, 2.0f});
    go.transform().SetLocalRotation(engine::Quaternion::AngleAxis(90.0f, engine::Vector3::up()));
    go.transform().SetLocalScale({2.0f, 1.0f, 1.0f});
    return go;
  }
};

TEST_F(ColliderTest, ShapesForTheWorldAndObjectRelativeCopies) {
  engine::GameObject& go = Placed("Rail");
  // The collider arrives with its shape already created, so the test fills in line.line without
  // assigning a new one.
  auto& line = go.AddComponent<VQPhysics::VQPLineCollider>();
  line.line->point1 = {0.5f, 0.0f, 0.0f};
  line.line->point2 = {0.0f, 0.0f, 0.25f};
  line.line->usesNormal = true;
  line.line->normal = {0.0f, 0.0f, 1.0f};
  // Comparing the shared pointers checks identity: a change made to line.line is a change to the
  // shape handed to the world.
  EXPECT_EQ(line.shape(), line.line) << "the world uses the stored segment itself";

  // The copy holds the points with the object's scale applied, in the object's own orientation.
  auto copy = std::dynamic_pointer_cast<LineShape>(line.CreateShapeForEngine());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, line.line);
  // Only the scale acts: x = 0.5 * 2 = 1. With the object's position or quarter turn included, the
  // point would land elsewhere.
  ExpectNear(copy->point1, {1.0f, 0.0f, 0.0f}, "point1");
  ExpectNear(copy->point2, {0.0f, 0.0f, 0.25f}, "point2");
  EXPECT_TRUE(copy->usesNormal);
  EXPECT_EQ(copy->normal, (engine::Vector3{0.0f, 0.0f, 1.0f}));
  ExpectNear(line.TransformLinePoint({0.5f, 1.0f, 0.0f}), {1.0f, 1.0f, 0.0f}, "TransformLinePoint");

  auto& sphere = Placed("Ball").AddComponent<VQPhysics::VQPSphereCollider>();
  sphere.sphere->position = {0.1f, 0.0f, 0.0f};
  sphere.sphere->radius = 0.03f;
  sphere.sphere->mass = 0.17f;
  sphere.sphere->isTrigger = true;
  // Inactive is set on purpose: the copy below takes over the trigger flag, radius and mass, but
  // not this state.
  sphere.sphere->isActive = false;
  EXPECT_EQ(sphere.shape(), sphere.sphere);
  auto ball = std::dynamic_pointer_cast<SphereShape>(sphere.CreateShapeForEngine());
  ASSERT_TRUE(ball);
  ExpectNear(ball->position, {0.2f, 0.0f, 0.0f}, "sphere position");
  // The radius stays 0.03 although the object is stretched 2x along x; the scale moves the centre
  // only, from 0.1 to 0.2.
  EXPECT_EQ(ball->radius, 0.03f);
  EXPECT_EQ(ball->mass, 0.17f);
  EXPECT_TRUE(ball->isTrigger);
  EXPECT_TRUE(ball->isActive) << "a new shape is active";

  // A composite assembles a new chain on every read, each child's points in the composite's frame.
  engine::GameObject& chainObject = Placed("Chain");
  auto& composite = chainObject.AddComponent<VQPhysics::VQPCompositeLineCollider>();
  engine::GameObject& child = chainObject.CreateChild("Segment");
  child.transform().SetLocalPosition({0.5f, 0.0f, 0.0f});
  auto& segment = child.AddComponent<VQPhysics::VQPLineCollider>();
  segment.line->point1 = {0.0f, 0.0f, 0.0f};
  segment.line->point2 = {0.0f, 0.0f, 1.0f};
  // The flag is switched on so that its absence from the assembled chain can be seen.
  segment.line->usesNormal = true;
  auto first = std::dynamic_pointer_cast<CompositeLineShape>(composite.shape());
  ASSERT_TRUE(first);
  // Holding first keeps the earlier chain alive, so the second one cannot reuse its address and
  // the pointers have to differ. Code that needs a stable chain must keep the returned pointer.
  EXPECT_NE(composite.shape(), first);
  // The assertion ends the test on a wrong count, before the element accesses below could run past
  // the end.
  ASSERT_EQ(first->lineShapes.size(), 1u);
  // The child's offset of 0.5 is doubled by the composite's x scale, giving 1. The composite's own
  // position and turn do not enter.
  ExpectNear(first->lineShapes[0]->point1, {1.0f, 0.0f, 0.0f}, "chain point1");
  ExpectNear(first->lineShapes[0]->point2, {1.0f, 0.0f, 1.0f}, "chain point2");
  EXPECT_FALSE(first->lineShapes[0]->usesNormal) << "chain segments carry no normal";
}

TEST_F(ColliderTest, FittingToTheMeshUsesTheRenderersWorldBox) {
  engine::GameObject& go = engine::GameObject::Create("Fitted");
  go.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
  auto& sphere = go.AddComponent<VQPhysics::VQPSphereCollider>();
  auto& line = go.AddComponent<VQPhysics::VQPLineCollider>();

  // Without a mesh renderer nothing changes.
  sphere.SetParamsFromMesh();
  line.SetParamsFromMesh();
  EXPECT_EQ(sphere.sphere->radius, 0.0f);
  EXPECT_EQ(line.line->point2, engine::Vector3{});

  auto& mesh = go.AddComponent<engine::MeshRenderer>();
  // The second argument of Bounds is the full size, so this box reaches 0.1, 0.2 and 0.15 from its
  // centre.
  mesh.localBounds = engine::Bounds({0.1f, 0.0f, 0.0f}, {0.2f, 0.4f, 0.3f});
  sphere.SetParamsFromMesh();
  // The world box is centred at x = 1.1, and the stored centre is relative to the object at x = 1,
  // which leaves 0.1.
  ExpectNear(sphere.sphere->position, {0.1f, 0.0f, 0.0f}, "sphere centre");
  // The radius is the largest half-extent, 0.2 along y.
  EXPECT_FLOAT_EQ(sphere.sphere->radius, 0.2f);
  line.SetParamsFromMesh();  // the half-extents (0.1, 0.2, 0.15): y dominates
  // The segment follows the longest axis through the object's origin. The box centre's x offset of
  // 0.1 is not carried over, unlike the sphere's.
  ExpectNear(line.line->point1, {0.0f, -0.2f, 0.0f}, "point1");
  ExpectNear(line.line->point2, {0.0f, 0.2f, 0.0f}, "point2");

  // A mesh without extent: the segment runs from -e to +e along x, so point1 starts at -0.
  mesh.localBounds = engine::Bounds({0.1f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
  line.SetParamsFromMesh();
  // 0x80000000 is the bit pattern of -0. A plain comparison with 0 would pass for either sign, so
  // the bits are checked.
  EXPECT_EQ(Bits(line.line->point1.x), 0x80000000u);
  EXPECT_EQ(Bits(line.line->point2.x), 0u);
}

TEST_F(ColliderTest, SceneAidsDrawInTheirOwnColoursAndRestoreThePreviousOne) {
  engine::GameObject& railObject = engine::GameObject::Create("Rail");
  // The offset in z tells world positions from local ones: the rail's points have z = 0 but are
  // drawn at z = 1.
  railObject.transform().SetLocalPosition({0.0f, 0.0f, 1.0f});
  auto& rail = railObject.AddComponent<VQPhysics::VQPLineCollider>();
  rail.line->point1 = {-1.0f, 0.0f, 0.0f};
  rail.line->point2 = {1.0f, 0.0f, 0.0f};
  rail.line->usesNormal = true;
  rail.line->normal = {0.0f, 0.0f, -1.0f};
  engine::GameObject& chain = engine::GameObject::Create("Chain");
  chain.AddComponent<VQPhysics::VQPCompositeLineCollider>();
  // The chain gets a line collider and a ball as children. The segment is therefore drawn twice,
  // once by the composite and once by its own collider.
  AddLine(chain, "Segment", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f});
  AddBall(chain, "Ball", {0.5f, 0.0f, 0.0f});

  engine::Gizmos::DrawAll();
  const auto& drawn = engine::Gizmos::drawn();
  const engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
  // Tree order: the rail (segment, then its normal), the chain, the chain's own line collider child,
  // the ball's sphere.
  ASSERT_EQ(drawn.size(), 5u);
  EXPECT_EQ(drawn[0].color, red);
  ExpectNear(drawn[0].from, {-1.0f, 0.0f, 1.0f}, "rail from");
  ExpectNear(drawn[0].to, {1.0f, 0.0f, 1.0f}, "rail to");
  EXPECT_EQ(drawn[1].color, red);
  // The normal starts at the middle of the segment, (0, 0, 1), and ends one normal further on, at
  // (0, 0, 0).
  ExpectNear(drawn[1].from, {0.0f, 0.0f, 1.0f}, "normal from");
  ExpectNear(drawn[1].to, {0.0f, 0.0f, 0.0f}, "normal to");
  // Blue marks the composite's drawing of the segment; the red entry after it is the child
  // collider's own.
  EXPECT_EQ(drawn[2].color, blue);
  ExpectNear(drawn[2].to, {0.0f, 0.0f, 2.0f}, "chain segment");
  EXPECT_EQ(drawn[3].color, red);
  EXPECT_EQ(drawn[4].kind, engine::GizmoShape::Kind::WireSphere);
  EXPECT_EQ(drawn[4].color, green);
  // For a wire sphere, from holds the centre.
  ExpectNear(drawn[4].from, {0.5f, 0.0f, 0.0f}, "sphere centre");
  EXPECT_EQ(drawn[4].radius, 0.03f);
  // The drawing colour is shared state, so each aid has to put back what it found. White at the
  // end shows that no red, blue or green was left behind for later drawing.
  EXPECT_EQ(engine::Gizmos::color(), (engine::Color{1, 1, 1, 1}));
}

}  // namespace
}  // namespace physics_scene_test
