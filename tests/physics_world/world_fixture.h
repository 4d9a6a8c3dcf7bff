// Small worlds for the stepping tests: balls of radius 0.5 m and mass 1 kg on a frictionless cloth
// (the cloth model then leaves every velocity exactly as it is), perfectly elastic, so positions
// and speeds after a step can be checked by hand. Owns the bodies it makes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/debug.h"
#include "physics/physics_body.h"
#include "physics/physics_world.h"
#include "tests/physics_bodies/test_support.h"
#include "tests/physics_world/body_factory.h"

namespace physics_world_test {

using physics_bodies_test::SameBits;

class SmallWorld {
 public:
  VQPhysics::PhysicsWorld world;
  std::vector<std::unique_ptr<VQPhysics::PhysicsBody>> bodies;

  SmallWorld() {
    ball_->restitutionCoefficient = 1.0f;
    cushion_->restitutionCoefficient = 1.0f;
  }

  // A dynamic ball, registered.
  VQPhysics::PhysicsBody& Ball(engine::Vector3 position, engine::Vector3 velocity = {}, float radius = 0.5f,
                               float mass = 1.0f) {
    return Register(NewBall(radius, mass, ball_, position, velocity));
  }

  // A static two-sided cushion segment between two world points, registered.
  VQPhysics::PhysicsBody& Cushion(engine::Vector3 p1, engine::Vector3 p2) {
    return Register(NewCushion(cushion_, p1, p2));
  }

  VQPhysics::PhysicsBody& Register(std::unique_ptr<VQPhysics::PhysicsBody> body) {
    bodies.push_back(std::move(body));
    world.AddPhysicsBody(bodies.back().get());
    return *bodies.back();
  }

  std::shared_ptr<VQPhysics::PhysicsBodyDefinition> ball_ =
      std::make_shared<VQPhysics::PhysicsBodyDefinition>();
  std::shared_ptr<VQPhysics::PhysicsBodyDefinition> cushion_ =
      std::make_shared<VQPhysics::PhysicsBodyDefinition>();
};

// Counts the engine's warning lines while it lives (the console echo is silenced meanwhile).
class WarningCounter {
 public:
  WarningCounter() {
    echo_ = engine::Debug::ConsoleEcho();
    engine::Debug::SetConsoleEcho(false);
    token_ = engine::LogEvents::logMessageReceived().Subscribe(
        [this](std::string_view text, std::string_view, engine::LogType type) {
          if (type == engine::LogType::Warning) {
            ++count;
            last = std::string(text);
          }
        });
  }
  ~WarningCounter() {
    engine::LogEvents::logMessageReceived().Unsubscribe(token_);
    engine::Debug::SetConsoleEcho(echo_);
  }
  int count = 0;
  std::string last;

 private:
  engine::LogEvent::Token token_ = 0;
  bool echo_ = true;
};

}  // namespace physics_world_test
