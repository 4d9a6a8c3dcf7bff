// Bodies for the world's tests and benchmarks: a dynamic ball and a static two-sided cushion
// segment between two world points, each with the material given. The caller owns what it gets.
#pragma once

#include <memory>

#include "engine/base/vector3.h"
#include "physics/line_shape.h"
#include "physics/physics_body.h"
#include "physics/physics_body_definition.h"
#include "physics/sphere_shape.h"

namespace physics_world_test {

inline std::unique_ptr<VQPhysics::PhysicsBody> NewBall(
    float radius, float mass, std::shared_ptr<VQPhysics::PhysicsBodyDefinition> material,
    engine::Vector3 position, engine::Vector3 velocity = {}) {
  auto shape = std::make_shared<VQPhysics::SphereShape>();
  shape->radius = radius;
  shape->mass = mass;
  auto body = std::make_unique<VQPhysics::PhysicsBody>();
  body->type = VQPhysics::PhysicsBodyType::DynamicBody;
  body->shape = shape;
  body->physicsDefinitions = std::move(material);
  body->currentTransform.position = position;
  body->myMotion.velocity = velocity;
  return body;
}

inline std::unique_ptr<VQPhysics::PhysicsBody> NewCushion(
    std::shared_ptr<VQPhysics::PhysicsBodyDefinition> material, engine::Vector3 p1, engine::Vector3 p2) {
  auto line = std::make_shared<VQPhysics::LineShape>();
  line->point1 = p1;
  line->point2 = p2;
  auto body = std::make_unique<VQPhysics::PhysicsBody>();
  body->type = VQPhysics::PhysicsBodyType::StaticBody;
  body->shape = line;
  body->physicsDefinitions = std::move(material);
  return body;
}

}  // namespace physics_world_test
