// The 16-ball break on a closed 2.54 m x 1.27 m table built in code: four cushion segments, a
// rack of 15 balls 0.2 mm apart (inside the contact gap, so the rack is one cluster) and a cue ball
// shot at 8 m/s slightly off the rack's axis. The determinism test, the benchmarks and the
// scenario file tests/physics_world/break16.json describe the same table with the same floats.
// Owns its world, bodies, shapes and materials.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "physics/physics_body.h"
#include "physics/physics_world.h"
#include "tests/physics_world/body_factory.h"

namespace break_table {

inline constexpr float kBallRadius = 0.028575f;
inline constexpr float kBallMass = 0.17f;
inline constexpr float kHalfLength = 1.27f;
inline constexpr float kHalfWidth = 0.635f;
inline constexpr float kStep = 1.0f / 120.0f;

// Rack positions (x, z): apex at the foot spot, rows 0.049666 m apart, balls 0.05735 m apart.
inline constexpr float kRack[15][2] = {
    {0.635f, 0.0f},         {0.684666f, -0.028675f}, {0.684666f, 0.028675f},  {0.73433197f, -0.05735f},
    {0.73433197f, 0.0f},    {0.73433197f, 0.05735f}, {0.783998f, -0.086025f}, {0.783998f, -0.028675f},
    {0.783998f, 0.028675f}, {0.783998f, 0.086025f},  {0.833664f, -0.1147f},   {0.833664f, -0.05735f},
    {0.833664f, 0.0f},      {0.833664f, 0.05735f},   {0.833664f, 0.1147f},
};

class Table {
 public:
  VQPhysics::PhysicsWorld world;
  std::vector<std::unique_ptr<VQPhysics::PhysicsBody>> bodies;
  std::vector<std::string> names;

  // Balls (cue first) then the cushions, in registration order.
  Table() {
    world.maxCollisionSubsteps = 8;
    world.useForceResolution = true;
    world.useImprovedMultiBodyResolution = true;
    world.updateAngularVelocityInMultiBodyResolution = true;
    world.worldConstants.floorPhysicsDefinitions->dynamicFrictionCoefficient = 0.2f;
    world.worldConstants.floorPhysicsDefinitions->rollingFrictionCoefficient = 0.01f;

    ball_->restitutionCoefficient = 0.95f;
    ball_->dynamicFrictionCoefficient = 0.06f;
    cushion_->restitutionCoefficient = 0.8f;
    cushion_->coefficientOfRestitutionPriority = 1.0f;
    cushion_->dynamicFrictionCoefficient = 0.2f;
    cushion_->dynamicFrictionPriority = 1.0f;
    cushion_->useHeightOffsetInCollision = true;

    AddBall("cue", -0.635f, 0.004f, 8.0f);
    for (int i = 0; i < 15; ++i) AddBall("b" + std::to_string(i + 1), kRack[i][0], kRack[i][1], 0.0f);
    AddCushion("north", {-kHalfLength, 0.0f, kHalfWidth}, {kHalfLength, 0.0f, kHalfWidth});
    AddCushion("south", {-kHalfLength, 0.0f, -kHalfWidth}, {kHalfLength, 0.0f, -kHalfWidth});
    AddCushion("east", {kHalfLength, 0.0f, -kHalfWidth}, {kHalfLength, 0.0f, kHalfWidth});
    AddCushion("west", {-kHalfLength, 0.0f, -kHalfWidth}, {-kHalfLength, 0.0f, kHalfWidth});
    for (auto& b : bodies) world.AddPhysicsBody(b.get());
  }

  VQPhysics::PhysicsBody& cue() { return *bodies[0]; }

 private:
  void AddBall(std::string name, float x, float z, float vx) {
    bodies.push_back(
        physics_world_test::NewBall(kBallRadius, kBallMass, ball_, {x, 0.0f, z}, {vx, 0.0f, 0.0f}));
    names.push_back(std::move(name));
  }
  void AddCushion(std::string name, engine::Vector3 p1, engine::Vector3 p2) {
    bodies.push_back(physics_world_test::NewCushion(cushion_, p1, p2));
    names.push_back(std::move(name));
  }

  std::shared_ptr<VQPhysics::PhysicsBodyDefinition> ball_ =
      std::make_shared<VQPhysics::PhysicsBodyDefinition>();
  std::shared_ptr<VQPhysics::PhysicsBodyDefinition> cushion_ =
      std::make_shared<VQPhysics::PhysicsBodyDefinition>();
};

}  // namespace break_table
