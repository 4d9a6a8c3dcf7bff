// A table-sim scenario: the world with its settings, the materials, the bodies in registration
// order and the operations to run, read from one JSON object and checked whole before anything
// runs. Every value is checked for its kind and every key against the names it may have, so a typo
// fails instead of passing silently. Numbers go straight from their text to 32-bit floats.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/vector3.h"
#include "physics/physics_body.h"
#include "physics/physics_body_definition.h"
#include "physics/physics_world.h"

namespace table_sim {

// Bad input: `path` names the place in the document ("$.bodies[2].shape.radius").
class ScenarioError : public std::runtime_error {
 public:
  ScenarioError(std::string path, const std::string& message)
      : std::runtime_error(path + ": " + message), path_(std::move(path)) {}
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct Operation {
  enum class Kind { Step, StepWindow, EnumStep, SphereCastAll, ApplyForce, Strike, Cancel };
  Kind kind = Kind::Step;
  const char* name = "Step";

  // Step
  float deltaTime = 0.0f;
  std::int64_t repeat = 1;
  // StepWindow, EnumStep
  float timeToSym = 0.0f;
  float step = 0.0f;
  float currentTime = 0.0f;
  // SphereCastAll
  VQPhysics::Ray ray{};
  float radius = 0.0f;
  float mass = 0.0f;
  float maxDistance = 0.0f;
  std::shared_ptr<VQPhysics::PhysicsBodyDefinition> definitions;
  engine::Vector3 angVel{};
  // ApplyForce, Strike
  VQPhysics::PhysicsBody* body = nullptr;
  engine::Vector3 force{};
  engine::Vector3 radiusVectGlobal{};
  float time = 0.0f;
  float torqueMultiplierXZ = 1.0f;
  float torqueMultiplierY = 1.0f;
  float topspinForceMultiplier = 1.0f;
  float backspinForceMultiplier = 1.0f;
  float topspinLinearAccelerationMultiplier = 1.0f;
  float backspinLinearAccelerationMultiplier = 1.0f;
  float minLinearAccelerationMultiplier = 1.0f;
  engine::Vector3 pointingDirection{};
  float speed = 0.0f;
  engine::Vector3 spinSetting{};
  // Cancel
  bool value = false;
};

struct Scenario {
  std::unique_ptr<VQPhysics::PhysicsWorld> world = std::make_unique<VQPhysics::PhysicsWorld>();
  std::map<std::string, std::shared_ptr<VQPhysics::PhysicsBodyDefinition>> materials;
  // In registration order, with their names.
  std::vector<std::unique_ptr<VQPhysics::PhysicsBody>> bodies;
  std::vector<std::string> names;
  std::vector<Operation> run;
};

// Reads a scenario from JSON text; throws ScenarioError on any fault of the input.
Scenario LoadScenario(const std::string& text);

}  // namespace table_sim
