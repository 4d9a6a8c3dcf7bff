// The shipped standard table: it loads, and its geometry is what the data's README promises: the
// balls, the cushion bodies in scene order, every cushion nose ending on a pocket's mouth, the rack
// without overlaps, the materials.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "apps/table_demo/table_layout.h"
#include "engine/base/debug.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/scene_loader.h"
#include "engine/scene_tree.h"
#include "physics/composite_line_shape.h"
#include "physics/line_shape.h"
#include "physics/scene/vqp_world.h"
#include "physics/sphere_shape.h"

namespace table_demo {
namespace {

using VQPhysics::PhysicsBody;
using VQPhysics::PhysicsBodyType;

class StandardTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FrameDriver::ResetForTests();
    engine::Debug::SetConsoleEcho(false);
    RegisterTableDemoComponents();
    const engine::SceneLoadResult r =
        engine::SceneManager::LoadScene(std::string(BC_SOURCE_DIR) + "/data/tables/standard_table.json");
    // A fatal failure in SetUp keeps the test body from running, so the tests use world_ without
    // checking it again.
    ASSERT_TRUE(r.ok()) << r.error;
    world_ = engine::FindObjectOfType<VQPhysics::VQPWorld>();
    ASSERT_NE(world_, nullptr);
    ASSERT_EQ(world_->buildError(), "");
  }
  void TearDown() override { engine::FrameDriver::ResetForTests(); }

  // Keeps the order of the world's body list. The tests depend on it: among the dynamic bodies,
  // index 0 is the cue ball and index 1 is Ball1.
  std::vector<PhysicsBody*> Bodies(PhysicsBodyType type) const {
    std::vector<PhysicsBody*> out;
    const auto& list = world_->physicWorld.physicsBodies;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
      if (list.Get(i)->type == type) out.push_back(list.Get(i));
    }
    return out;
  }

  // Found in the loaded scene, not owned by the fixture.
  VQPhysics::VQPWorld* world_ = nullptr;
};

TEST_F(StandardTableTest, SixteenBallsRackedWithoutOverlapOnTheSurface) {
  const std::vector<PhysicsBody*> balls = Bodies(PhysicsBodyType::DynamicBody);
  ASSERT_EQ(balls.size(), 16u);
  EXPECT_EQ(world_->SourceObject(balls[0])->name(), "CueBall");
  for (size_t i = 0; i < balls.size(); ++i) {
    const auto* sphere = balls[i]->GetShape<VQPhysics::SphereShape>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->radius, 0.028575f);
    EXPECT_EQ(sphere->mass, 0.17f);
    const engine::Vector3 p = balls[i]->currentTransform.position;
    // The whole ball must lie within the surface, not just its centre: |x| may be at most 1.27 -
    // 0.028575 = 1.241425 and |z| at most 0.606425.
    EXPECT_LE(std::fabs(p.x), 1.27f - sphere->radius);
    EXPECT_LE(std::fabs(p.z), 0.635f - sphere->radius);
    EXPECT_EQ(p.y, 0.0f);
    // With j below i each pair is compared once, 16 * 15 / 2 = 120 pairs.
    for (size_t j = 0; j < i; ++j) {
      const engine::Vector3 q = balls[j]->currentTransform.position;
      const float d = std::hypot(p.x - q.x, p.z - q.z);
      // Strictly greater: the centres must be more than 0.05715 apart, so even balls that just
      // touch would fail.
      EXPECT_GT(d, 2.0f * sphere->radius)
          << world_->SourceObject(balls[i])->name() << " overlaps " << world_->SourceObject(balls[j])->name();
    }
  }
  // Halfway between the centre and the end of the table: 1.27 / 2 = 0.635.
  EXPECT_EQ(balls[1]->currentTransform.position, (engine::Vector3{0.635f, 0.0f, 0.0f}))
      << "Ball1 on the foot spot";
}

TEST_F(StandardTableTest, CushionNosesEndOnThePocketMouths) {
  // In scene order: head nose, its two jaws, foot nose, its two jaws, four chains of three.
  const std::vector<PhysicsBody*> cushions = Bodies(PhysicsBodyType::StaticBody);
  // Two single noses, their four jaws and four chains make ten.
  ASSERT_EQ(cushions.size(), 10u);
  std::vector<std::pair<engine::Vector3, engine::Vector3>> noses;
  for (PhysicsBody* c : cushions) {
    EXPECT_EQ(c->physicsDefinitions, world_->defaultBodyDefinitions);
    EXPECT_EQ(c->tag, "Cushion");
    const auto& t = c->currentTransform;
    if (const auto* chain = c->GetShape<VQPhysics::CompositeLineShape>()) {
      // Checked before the index below is used. The middle line of a chain is the nose; the lines
      // on either side of it are its jaws.
      ASSERT_EQ(chain->lineShapes.size(), 3u);
      // Line ends are local to their body and have to be brought to world space before they can be
      // compared with the pocket mouths.
      noses.push_back({t.TransformLocalToWorld(chain->lineShapes[1]->point1),
                       t.TransformLocalToWorld(chain->lineShapes[1]->point2)});
    } else if (const auto* line = c->GetShape<VQPhysics::LineShape>(); line != nullptr && line->usesNormal) {
      // A one-sided nose: its normal points onto the table.
      EXPECT_LT(line->normal.x * t.position.x, 0.0f);
      noses.push_back({t.TransformLocalToWorld(line->point1), t.TransformLocalToWorld(line->point2)});
    }
  }
  // Two single noses and the middle lines of four chains.
  ASSERT_EQ(noses.size(), 6u);

  std::vector<TablePocket*> pockets;
  // Pockets are searched for below every root object, so they may sit anywhere in the scene's
  // tree.
  for (std::size_t i = 0; i < engine::SceneTree::rootCount(); ++i) {
    engine::SceneTree::root(i).GetComponentsInChildren(pockets);
  }
  ASSERT_EQ(pockets.size(), 6u);
  // Each nose end is the end of exactly one pocket mouth, and every mouth end is a nose end.
  int matched = 0;
  for (const auto& [a, b] : noses) {
    for (engine::Vector3 end : {a, b}) {
      int hits = 0;
      for (const TablePocket* p : pockets) {
        for (engine::Vector2 m : {p->mouthA, p->mouthB}) {
          // A mouth point is flat, so its y is the table's z. The tolerance is a hundredth of a
          // millimetre.
          if (std::fabs(m.x - end.x) < 1e-5f && std::fabs(m.y - end.z) < 1e-5f) ++hits;
        }
      }
      // 0 hits means a gap between nose and mouth; 2 means that two mouth ends share a point.
      EXPECT_EQ(hits, 1) << "(" << end.x << ", " << end.z << ")";
      matched += hits;
    }
  }
  // Six noses with two ends each, against six mouths with two ends each.
  EXPECT_EQ(matched, 12);
  for (const TablePocket* p : pockets) {
    // The full distance is needed because a corner mouth runs at a slant, with both x and z
    // changing along it.
    const float width = std::hypot(p->mouthB.x - p->mouthA.x, p->mouthB.y - p->mouthA.y);
    // The expected width follows from the object's name, so a side pocket renamed without "Side"
    // would be measured as a corner.
    const bool side = p->gameObject().name().find("Side") != std::string::npos;
    EXPECT_NEAR(width, side ? 0.130f : 0.116f, 1e-5f) << p->gameObject().name();
  }
}

TEST_F(StandardTableTest, MaterialsOfClothBallsAndCushions) {
  const auto& cloth = *world_->physicWorld.worldConstants.floorPhysicsDefinitions;
  EXPECT_EQ(cloth.dynamicFrictionCoefficient, 0.2f);
  EXPECT_EQ(cloth.rollingFrictionCoefficient, 0.01f);
  const auto& cushion = *world_->defaultBodyDefinitions;
  // Looks at the first dynamic body only, which is the cue ball.
  const auto& ball = *Bodies(PhysicsBodyType::DynamicBody)[0]->physicsDefinitions;
  EXPECT_EQ(ball.restitutionCoefficient, 0.95f);
  EXPECT_EQ(cushion.restitutionCoefficient, 0.75f);
  // The cushion's values win against the ball's in a ball-cushion impact.
  EXPECT_GT(cushion.coefficientOfRestitutionPriority, ball.coefficientOfRestitutionPriority);
  // Restitution and friction have separate priorities, so both must be higher on the cushion;
  // raising one alone would leave the ball's value in use for the other.
  EXPECT_GT(cushion.dynamicFrictionPriority, ball.dynamicFrictionPriority);
  EXPECT_TRUE(cushion.useHeightOffsetInCollision);
  EXPECT_EQ(world_->updateMode, VQPhysics::VQPWorld::UpdateMode::FixedStepUpdate);
  EXPECT_TRUE(world_->startSymOnAwake);
}

}  // namespace
}  // namespace table_demo
