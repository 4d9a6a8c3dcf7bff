// Shape classes derived from the engine's own: the world and the narrow phase take shortcuts for a
// shape of exactly SphereShape, LineShape or CompositeLineShape, and a derived class must still be
// tested as its base class, with its own overrides called.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "physics/composite_line_shape.h"
#include "physics/physics_world.h"
#include "tests/physics_world/world_fixture.h"

namespace {

using engine::Vector3;
using VQPhysics::Collision;
using VQPhysics::CompositeLineShape;
using VQPhysics::LineShape;
using VQPhysics::PhysicsBody;
using VQPhysics::PhysicsBodyType;
using VQPhysics::SphereShape;

class DerivedSphere : public SphereShape {};
class DerivedLine : public LineShape {};
class DerivedChain : public CompositeLineShape {};

// A ball that reaches further than its radius in the world's contact test.
class PaddedSphere : public SphereShape {
 public:
  float GetDistanceToSurface(Vector3 /*hitPoint*/) const override { return radius + 0.1f; }
};

template <class Sphere>
PhysicsBody& AddBall(physics_world_test::SmallWorld& w, Vector3 position, Vector3 velocity) {
  auto shape = std::make_shared<Sphere>();
  shape->radius = 0.05f;
  shape->mass = 0.17f;
  auto body = std::make_unique<PhysicsBody>();
  body->type = PhysicsBodyType::DynamicBody;
  body->shape = shape;
  body->physicsDefinitions = w.ball_;
  body->currentTransform.position = position;
  body->myMotion.velocity = velocity;
  return w.Register(std::move(body));
}

template <class Line>
std::shared_ptr<Line> Segment(Vector3 p1, Vector3 p2) {
  auto line = std::make_shared<Line>();
  line->point1 = p1;
  line->point2 = p2;
  return line;
}

PhysicsBody& AddStatic(physics_world_test::SmallWorld& w, std::shared_ptr<VQPhysics::Shape> shape) {
  auto body = std::make_unique<PhysicsBody>();
  body->type = PhysicsBodyType::StaticBody;
  body->shape = std::move(shape);
  body->physicsDefinitions = w.cushion_;
  return w.Register(std::move(body));
}

// What a run shows: the impacts the world reports in order (bodies by registration index, time of
// impact) and the bits of every position and velocity after every step.
struct Outcome {
  std::vector<std::uint32_t> impacts;
  std::vector<std::uint32_t> states;
};

// Balls in a box whose walls are a chain, with a single segment across it: ball-ball, ball-segment
// and ball-chain impacts within a second.
template <class Sphere, class Line, class Chain>
Outcome Trace() {
  physics_world_test::SmallWorld w;
  std::vector<PhysicsBody*> order;
  order.push_back(&AddBall<Sphere>(w, {-0.6f, 0.0f, 0.02f}, {3.0f, 0.0f, 0.4f}));
  order.push_back(&AddBall<Sphere>(w, {-0.2f, 0.0f, 0.0f}, {}));
  order.push_back(&AddBall<Sphere>(w, {0.3f, 0.0f, -0.25f}, {-0.5f, 0.0f, 2.0f}));
  order.push_back(&AddBall<Sphere>(w, {0.7f, 0.0f, 0.3f}, {1.5f, 0.0f, -1.0f}));
  auto chain = std::make_shared<Chain>();
  chain->lineShapes.push_back(Segment<Line>({-1.0f, 0.0f, -0.5f}, {1.0f, 0.0f, -0.5f}));
  chain->lineShapes.push_back(Segment<Line>({1.0f, 0.0f, -0.5f}, {1.0f, 0.0f, 0.5f}));
  chain->lineShapes.push_back(Segment<Line>({1.0f, 0.0f, 0.5f}, {-1.0f, 0.0f, 0.5f}));
  chain->lineShapes.push_back(Segment<Line>({-1.0f, 0.0f, 0.5f}, {-1.0f, 0.0f, -0.5f}));
  order.push_back(&AddStatic(w, chain));
  order.push_back(&AddStatic(w, Segment<Line>({0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.1f})));

  Outcome run;
  auto indexOf = [&](const PhysicsBody* b) {
    for (std::size_t i = 0; i < order.size(); ++i)
      if (order[i] == b) return static_cast<std::uint32_t>(i);
    return 99u;
  };
  w.world.onCollision.Add([&](Collision& c) {
    run.impacts.push_back(indexOf(c.body1.body) * 10u + indexOf(c.body2.body));
    run.impacts.push_back(std::bit_cast<std::uint32_t>(c.timeOfImpact));
  });
  for (int step = 0; step < 120; ++step) {
    w.world.Step(1.0f / 120.0f);
    for (const PhysicsBody* b : order) {
      for (const Vector3& v : {b->currentTransform.position, b->myMotion.velocity}) {
        run.states.push_back(std::bit_cast<std::uint32_t>(v.x));
        run.states.push_back(std::bit_cast<std::uint32_t>(v.z));
      }
    }
  }
  return run;
}

TEST(DerivedShapeTest, DerivedBallsSegmentsAndChainsStepAsTheirBaseClasses) {
  const Outcome base = Trace<SphereShape, LineShape, CompositeLineShape>();
  // Every kind of impact takes place: ball-ball (both indices below 4), ball-chain (4) and
  // ball-segment (5).
  bool ballBall = false, ballChain = false, ballSegment = false;
  for (std::size_t i = 0; i < base.impacts.size(); i += 2) {
    std::uint32_t a = base.impacts[i] / 10u, b = base.impacts[i] % 10u;
    ballBall = ballBall || (a < 4u && b < 4u);
    ballChain = ballChain || a == 4u || b == 4u;
    ballSegment = ballSegment || a == 5u || b == 5u;
  }
  EXPECT_TRUE(ballBall && ballChain && ballSegment) << ballBall << ballChain << ballSegment;

  struct Case {
    const char* name;
    Outcome run;
  };
  const Case cases[] = {
      {"derived balls", Trace<DerivedSphere, LineShape, CompositeLineShape>()},
      {"derived segments", Trace<SphereShape, DerivedLine, CompositeLineShape>()},
      {"derived chain", Trace<SphereShape, LineShape, DerivedChain>()},
      {"all derived", Trace<DerivedSphere, DerivedLine, DerivedChain>()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run.impacts, base.impacts) << c.name;
    EXPECT_EQ(c.run.states, base.states) << c.name;
  }
}

// A closes on B; C sits off B's diagonal, 6 mm clear of it but inside B's box, so the broad phase
// pairs them. With plain balls the first impact is pairwise; with balls whose distance to the
// surface reaches 10 cm further, B touches both A and C in the contact test, and the first impact
// becomes a cluster resolution. Answers whether the step of the first impact raised the group
// event.
template <class Sphere>
bool FirstImpactIsACluster() {
  physics_world_test::SmallWorld w;
  w.world.useForceResolution = true;
  w.world.useImprovedMultiBodyResolution = true;
  AddBall<Sphere>(w, {-0.15f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f});
  AddBall<Sphere>(w, {0.0f, 0.0f, 0.0f}, {});
  AddBall<Sphere>(w, {0.075f, 0.0f, 0.075f}, {});
  int impacts = 0;
  int groups = 0;
  w.world.onCollision.Add([&](Collision&) { ++impacts; });
  w.world.onCollisionGroup.Add([&](VQPhysics::VQBetterList<Collision>&) { ++groups; });
  for (int step = 0; step < 12 && impacts == 0; ++step) w.world.Step(1.0f / 120.0f);
  EXPECT_GT(impacts, 0);
  return groups > 0;
}

TEST(DerivedShapeTest, TheContactTestAsksADerivedBallForItsDistanceToTheSurface) {
  EXPECT_FALSE(FirstImpactIsACluster<SphereShape>());
  EXPECT_TRUE(FirstImpactIsACluster<PaddedSphere>());
}

}  // namespace
