// Building the world's registry from the scene tree: order, skipped objects, bare colliders, the
// composite chain, source transforms, and refused physics data.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/quaternion.h"
#include "engine/scene_loader.h"
#include "engine/scene_tree.h"
#include "physics/composite_line_shape.h"
#include "physics/line_shape.h"
#include "physics/sphere_shape.h"
#include "tests/physics_scene/scene_test_support.h"

namespace physics_scene_test {
namespace {

using VQPhysics::CompositeLineShape;
using VQPhysics::LineShape;
using VQPhysics::PhysicsBody;
using VQPhysics::PhysicsBodyType;
using VQPhysics::SphereShape;
using VQPhysics::VQPWorld;

// Table (world)
//   BallA (ball)        Marker (bare sphere, child of BallA)
//   Rail (composite)    Seg1 > Seg3, Off (inactive) > Hidden, Seg2 (offset by 0.5 m)
//   Parked (inactive ball)
//   BallB (ball)
struct TinyTable {
  // These pointers don't own anything. The objects belong to the engine's scene, so a TinyTable is
  // only good until the next FrameDriver reset, and each test builds its own.
  engine::GameObject* table = nullptr;
  VQPWorld* world = nullptr;
  VQPhysics::VQPBody* ballA = nullptr;
  VQPhysics::VQPBody* ballB = nullptr;
  VQPhysics::VQPBody* parked = nullptr;
  VQPhysics::VQPSphereCollider* marker = nullptr;
  engine::GameObject* rail = nullptr;
};

// Build makes the tree but doesn't start the walk, so a test can still spoil or inspect the table
// before it calls InitializeWorldFromChildren. Registry then reads back what the walk registered.
class WorldBuildTest : public SceneTest {
 protected:
  // The order in which children are created matters here, because the tests expect the registry to
  // follow it: BallA, Marker, Rail, BallB.
  TinyTable Build() {
    TinyTable t;
    t.table = &engine::GameObject::Create("Table");
    t.world = &t.table->AddComponent<VQPWorld>();
    t.ballA = &AddBall(*t.table, "BallA", {0.0f, 0.0f, 0.0f});
    // Marker gets a collider but no VQPBody, so the world has to make the body for it. Sitting
    // below a ball, it also shows that the walk goes on under an object that already has a body.
    engine::GameObject& marker = t.ballA->gameObject().CreateChild("Marker");
    marker.SetTag("Marker");
    t.marker = &marker.AddComponent<VQPhysics::VQPSphereCollider>();
    t.marker->sphere->radius = 0.01f;

    t.rail = &t.table->CreateChild("Rail");
    t.rail->SetTag("Cushion");
    // The 1 m shift in z separates the two frames: points kept in the composite's frame stay at z
    // = 0, while world points would read z = 1.
    t.rail->transform().SetLocalPosition({0.0f, 0.0f, 1.0f});
    t.rail->AddComponent<VQPhysics::VQPCompositeLineCollider>();
    auto& seg1 = AddLine(*t.rail, "Seg1", {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    // Seg3 hangs below Seg1 rather than beside it, so a depth-first walk meets it before Seg2.
    AddLine(seg1.gameObject(), "Seg3", {0.0f, 0.0f, 0.0f}, {0.25f, 0.0f, 0.0f});
    auto& off = AddLine(*t.rail, "Off", {2.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f});
    AddLine(off.gameObject(), "Hidden", {4.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f});
    // Only Off itself is switched off. Hidden keeps its own active flag, so its absence from the
    // chain shows that an inactive object cuts off its whole subtree.
    off.gameObject().SetActive(false);
    auto& seg2 = AddLine(*t.rail, "Seg2", {0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f});
    // The segment's own points run from x = 0 to 0.5, and this offset moves them to 0.5 and 1.0 in
    // the rail's frame.
    seg2.gameObject().transform().SetLocalPosition({0.5f, 0.0f, 0.0f});

    t.parked = &AddBall(*t.table, "Parked", {0.2f, 0.0f, 0.0f});
    t.parked->gameObject().SetActive(false);
    t.ballB = &AddBall(*t.table, "BallB", {0.5f, 0.0f, 0.25f});
    return t;
  }

  // Takes a snapshot of the registered pointers in registry order. Rebuilding replaces the static
  // bodies, so take a new snapshot after each walk and don't dereference entries of an old one.
  static std::vector<PhysicsBody*> Registry(const VQPWorld& w) {
    std::vector<PhysicsBody*> out;
    for (std::int32_t i = 0; i < w.physicWorld.physicsBodies.Count(); ++i)
      out.push_back(w.physicWorld.physicsBodies.Get(i));
    return out;
  }
};

TEST_F(WorldBuildTest, RegistersInSceneTreeOrderSkippingInactiveObjectsAndTheChainsSegments) {
  TinyTable t = Build();
  EXPECT_EQ(t.world->physicWorld.physicsBodies.Count(), 0) << "nothing is registered before the walk";
  t.world->InitializeWorldFromChildren();

  const std::vector<PhysicsBody*> bodies = Registry(*t.world);
  // This is an ASSERT because the lines below index the vector up to 3, and a shorter registry
  // must end the test here.
  ASSERT_EQ(bodies.size(), 4u);
  // Addresses are compared, not values: the registry must hold the component's own body, so that
  // stepping the world moves what the component exposes.
  EXPECT_EQ(bodies[0], &t.ballA->body);
  EXPECT_EQ(bodies[3], &t.ballB->body);

  // The bare sphere below BallA: a static body with its object's engine tag and the shared material.
  PhysicsBody* marker = bodies[1];
  EXPECT_EQ(marker->type, PhysicsBodyType::StaticBody);
  EXPECT_EQ(marker->tag, "Marker");
  // The body shares the collider's sphere object instead of copying it.
  EXPECT_EQ(marker->shape.get(), t.marker->sphere.get());
  EXPECT_EQ(marker->physicsDefinitions, t.world->defaultBodyDefinitions);
  EXPECT_EQ(t.world->SourceObject(marker), &t.marker->gameObject());

  // The chain: one static body of three segments in walk order, in the composite's frame.
  PhysicsBody* rail = bodies[2];
  EXPECT_EQ(rail->tag, "Cushion");
  EXPECT_EQ(rail->physicsDefinitions, t.world->defaultBodyDefinitions);
  const auto* chain = rail->GetShape<CompositeLineShape>();
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(chain->lineShapes.size(), 3u);
  // Seg1 and Seg3 have no offset of their own, so their points appear unchanged. Seg2 gives 0 +
  // 0.5 = 0.5 and 0.5 + 0.5 = 1.0. All these numbers are exact in binary, which is why the loop
  // can compare with EXPECT_EQ.
  const float expected[3][2] = {
      {-1.0f, 0.0f}, {0.0f, 0.25f}, {0.5f, 1.0f}};  // Seg1, Seg3, Seg2 (x of both ends)
  for (size_t i = 0; i < 3; ++i) {
    const LineShape& s = *chain->lineShapes[i];
    EXPECT_EQ(s.point1.x, expected[i][0]) << i;
    EXPECT_EQ(s.point2.x, expected[i][1]) << i;
    EXPECT_EQ(s.point1.z, 0.0f) << i;
    EXPECT_FALSE(s.usesNormal);
  }
  // The rail's offset is carried by the body's transform alone. If the points held it as well, it
  // would count twice.
  EXPECT_EQ(rail->currentTransform.position, (engine::Vector3{0.0f, 0.0f, 1.0f}));

  // Each body takes its object's world placement.
  EXPECT_EQ(t.ballB->body.currentTransform.position, (engine::Vector3{0.5f, 0.0f, 0.25f}));
  EXPECT_EQ(t.ballB->body.currentTransform.rotation, engine::Quaternion::identity());
  EXPECT_EQ(t.ballB->body.shape.get(), t.ballB->GetComponent<VQPhysics::VQPSphereCollider>()->sphere.get());

  // Rebuilding empties the registry first: the same four, the static ones made anew.
  t.world->InitializeWorldFromChildren();
  const std::vector<PhysicsBody*> again = Registry(*t.world);
  ASSERT_EQ(again.size(), 4u);
  EXPECT_EQ(again[0], &t.ballA->body);
  EXPECT_EQ(again[3], &t.ballB->body);
}

TEST_F(WorldBuildTest, StartSymOnAwakeBuildsAtCreationAndOnlyThen) {
  for (bool atAwake : {false, true}) {
    engine::FrameDriver::ResetForTests();
    auto detached = engine::GameObject::CreateDetached("Table");
    // A detached object isn't awake yet, which leaves time to set startSymOnAwake and add the ball
    // before Attach wakes the tree. On an object already in the scene the flag would come too
    // late.
    auto& world = detached->AddComponent<VQPWorld>();
    world.startSymOnAwake = atAwake;
    AddBall(*detached, "Ball", {0.0f, 0.0f, 0.0f});
    engine::SceneTree::Attach(std::move(detached));
    EXPECT_EQ(world.physicWorld.physicsBodies.Count(), atAwake ? 1 : 0) << atAwake;
    // An explicit build works with either setting. When the awake build has already run, the count
    // must stay 1, not grow to 2.
    world.InitializeWorldFromChildren();
    EXPECT_EQ(world.physicWorld.physicsBodies.Count(), 1) << atAwake;
  }
}

TEST_F(WorldBuildTest, ObjectsWithoutAShapeAreReportedAndTheirChildrenStillWalked) {
  engine::GameObject& table = engine::GameObject::Create("Table");
  auto& world = table.AddComponent<VQPWorld>();
  engine::GameObject& bare = table.CreateChild("Bare");
  // This body has no collider, so it can't be registered, yet the ball below it must still be
  // reached.
  bare.AddComponent<VQPhysics::VQPBody>();
  AddBall(bare, "Inner", {0.1f, 0.0f, 0.0f});
  // A collider of the base kind alone gives no shape either: no body (rather than a body the world
  // could not simulate).
  table.CreateChild("Base").AddComponent<VQPhysics::VQPShape>();
  world.InitializeWorldFromChildren();

  // Comparing the whole list fixes the number and order of the errors, and shows that Inner causes
  // none.
  EXPECT_EQ(Lines(engine::LogType::Error),
            (std::vector<std::string>{"Bare has not got any shape", "Base has not got any shape"}));
  ASSERT_EQ(world.physicWorld.physicsBodies.Count(), 1);
  EXPECT_EQ(world.physicWorld.physicsBodies.Get(0)->tag, "Inner");
}

TEST_F(WorldBuildTest, SourceTransformsGiveTheBodysPositionAndRotation) {
  engine::GameObject& table = engine::GameObject::Create("Table");
  auto& world = table.AddComponent<VQPWorld>();
  // The ball's own position differs from the source's, so reading the wrong transform would give x
  // = 0.1 instead of 0.7.
  auto& ball = AddBall(table, "Ball", {0.1f, 0.0f, 0.0f});
  engine::GameObject& posSource = table.CreateChild("PositionSource");
  posSource.transform().SetLocalPosition({0.7f, 0.0f, -0.2f});
  engine::GameObject& rotSource = table.CreateChild("RotationSource");
  const engine::Quaternion turn = engine::Quaternion::AngleAxis(90.0f, engine::Vector3::up());
  rotSource.transform().SetLocalRotation(turn);
  ball.positionUpdateTransform = &posSource.transform();
  ball.rotationUpdateTransform = &rotSource.transform();
  world.InitializeWorldFromChildren();

  EXPECT_EQ(ball.body.currentTransform.position, (engine::Vector3{0.7f, 0.0f, -0.2f}));
  EXPECT_EQ(ball.body.currentTransform.rotation, turn);
}

// Physics data that cannot be simulated is refused with the object's path, and nothing is kept.
TEST_F(WorldBuildTest, BadPhysicsDataBuiltInCodeIsRefusedNamingTheObject) {
  struct Case {
    const char* what;
    // Runs after Build and before the walk, and breaks one value in a table that is otherwise
    // good.
    void (*spoil)(TinyTable&);
    // The full path of the object to be named. The check below puts quotes around it, so
    // 'Table/BallA' can't be satisfied by a message about 'Table/BallA/Marker'.
    const char* message;
  };
  const Case cases[] = {
      {"negative radius",
       [](TinyTable& t) { t.ballB->GetComponent<VQPhysics::VQPSphereCollider>()->sphere->radius = -0.03f; },
       "Table/BallB"},
      {"NaN radius", [](TinyTable& t) { t.marker->sphere->radius = std::numeric_limits<float>::quiet_NaN(); },
       "Table/BallA/Marker"},
      {"zero mass",
       [](TinyTable& t) { t.ballA->GetComponent<VQPhysics::VQPSphereCollider>()->sphere->mass = 0.0f; },
       "Table/BallA"},
      {"zero-length segment",
       [](TinyTable& t) {
         // Both ends of Seg2 become the same point. The error is expected to name Table/Rail, not
         // the segment, because the chain's single body belongs to the composite's object.
         auto* seg =
             t.rail->transform().Find("Seg2")->gameObject().GetComponent<VQPhysics::VQPLineCollider>();
         seg->line->point2 = seg->line->point1;
       },
       "Table/Rail"},
      {"NaN position",
       [](TinyTable& t) {
         t.ballB->gameObject().transform().SetLocalPosition(
             {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f});
       },
       "Table/BallB"},
  };
  for (const Case& c : cases) {
    engine::FrameDriver::ResetForTests();
    // Every case needs a new table, since spoil changes the tree for good.
    TinyTable t = Build();
    c.spoil(t);
    try {
      t.world->InitializeWorldFromChildren();
      // Reached only if the walk didn't throw. An exception of another type isn't caught below,
      // and fails the test too.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const VQPhysics::InvalidSceneBodyError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("'") + c.message + "'"), std::string::npos)
          << c.what << ": " << e.what();
    }
    // BallB is last in the walk, so in its cases three good bodies come before the bad one. A
    // count of 0 shows that none of them stays registered after the throw.
    EXPECT_EQ(t.world->physicWorld.physicsBodies.Count(), 0) << c.what;
  }
}

// The same faults in a scene file: the load names the file and the JSON path and loads nothing.
TEST_F(WorldBuildTest, BadPhysicsDataInASceneFileLoadsNothing) {
  // Fills two gaps in a fixed scene, the sphere's and the line's JSON values. Because
  // startSymOnAwake is true, loading the text also builds the registry, with no separate call.
  auto scene = [](const std::string& sphere, const std::string& line) {
    return R"({"objects": [{"name": "Table", "components": [{"type": "VQPWorld", "fields": {"startSymOnAwake": true}}],
      "children": [
        {"name": "Ball", "components": [{"type": "VQPBody", "fields": {"body": {"type": "DynamicBody"}}},
                                        {"type": "VQPSphereCollider", "fields": {"sphere": )" +
           sphere + R"(}}]},
        {"name": "Rail", "components": [{"type": "VQPLineCollider", "fields": {"line": )" +
           line + R"(}}]}]}]})";
  };
  const std::string goodSphere = R"({"radius": 0.03, "mass": 0.17})";
  const std::string goodLine = R"({"point1": [0, 0, 0], "point2": [1, 0, 0]})";
  // The good scene is loaded first to show that the template itself is accepted, so a refusal
  // below comes from the piece swapped in. Its two bodies are the ball and the bare line collider.
  ASSERT_TRUE(engine::SceneManager::LoadSceneFromText(scene(goodSphere, goodLine), "good.json").ok());
  ASSERT_EQ(engine::FindObjectOfType<VQPWorld>()->physicWorld.physicsBodies.Count(), 2);

  struct Case {
    std::string sphere, line, path, object;
  };
  // With the radius missing there is no member to point at, so the path stops at the sphere. The
  // points [1, 5, 0] and [1, 0, 0] differ only in y, which leaves no length in the x-z plane. 1e39
  // is a valid JSON number but is above the largest float, about 3.4e38.
  const Case cases[] = {
      {R"({"radius": -0.03, "mass": 0.17})", goodLine, "/fields/sphere/radius", "Table/Ball"},
      {R"({"radius": 0.03, "mass": 0})", goodLine, "/fields/sphere/mass", "Table/Ball"},
      {R"({"mass": 0.17})", goodLine, "/fields/sphere", "Table/Ball"},
      {goodSphere, R"({"point1": [1, 5, 0], "point2": [1, 0, 0]})", "/fields/line", "Table/Rail"},
      {goodSphere, R"({"point1": [0, 0, 0], "point2": [1e39, 0, 0]})", "/fields/line/point2", "Table/Rail"},
  };
  for (const Case& c : cases) {
    // Clears the scene left by the good load, so that the null check at the end of the pass speaks
    // only for the refused one. Registration follows the reset, in the same order as in SetUp.
    engine::FrameDriver::ResetForTests();
    VQPhysics::RegisterPhysicsSceneComponents();
    const engine::SceneLoadResult r =
        engine::SceneManager::LoadSceneFromText(scene(c.sphere, c.line), "bad.json");
    EXPECT_FALSE(r.ok()) << c.path;
    EXPECT_NE(r.error.find("bad.json"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.path), std::string::npos) << r.error;
    // The JSON path tells which field is bad, and the object path tells whose it is; the message
    // must carry both.
    EXPECT_NE(r.error.find("scene object '" + c.object + "'"), std::string::npos) << r.error;
    EXPECT_EQ(engine::FindObjectOfType<VQPWorld>(), nullptr) << c.path;
  }
}

}  // namespace
}  // namespace physics_scene_test
