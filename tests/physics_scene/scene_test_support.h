// Shared set-up of the scene binding tests: a fresh engine for every test, the binding's component
// types registered, a recorder of engine log lines, and helpers that build small tables in code.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/debug.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "physics/scene/physics_scene_components.h"
#include "physics/scene/vqp_body.h"
#include "physics/scene/vqp_composite_line_collider.h"
#include "physics/scene/vqp_line_collider.h"
#include "physics/scene/vqp_sphere_collider.h"
#include "physics/scene/vqp_world.h"

namespace physics_scene_test {

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FrameDriver::ResetForTests();
    engine::Debug::SetConsoleEcho(false);
    VQPhysics::RegisterPhysicsSceneComponents();
    token_ = engine::LogEvents::logMessageReceived().Subscribe(
        [this](std::string_view text, std::string_view, engine::LogType type) {
          lines_.push_back({type, std::string(text)});
        });
  }
  void TearDown() override {
    engine::FrameDriver::ResetForTests();
    engine::LogEvents::logMessageReceived().Unsubscribe(token_);
  }

  std::vector<std::string> Lines(engine::LogType type) const {
    std::vector<std::string> out;
    for (const auto& l : lines_) {
      if (l.type == type) out.push_back(l.text);
    }
    return out;
  }

  // A ball object under `parent`: a dynamic VQPBody with a sphere of radius 0.03 m and 0.17 kg.
  static VQPhysics::VQPBody& AddBall(engine::GameObject& parent, const std::string& name,
                                     engine::Vector3 at) {
    engine::GameObject& go = parent.CreateChild(name);
    go.transform().SetLocalPosition(at);
    auto& body = go.AddComponent<VQPhysics::VQPBody>();
    body.body.type = VQPhysics::PhysicsBodyType::DynamicBody;
    body.body.tag = name;
    auto& sphere = go.AddComponent<VQPhysics::VQPSphereCollider>();
    sphere.sphere->radius = 0.03f;
    sphere.sphere->mass = 0.17f;
    return body;
  }

  // A line collider object under `parent` with the segment p1-p2 in its own frame.
  static VQPhysics::VQPLineCollider& AddLine(engine::GameObject& parent, const std::string& name,
                                             engine::Vector3 p1, engine::Vector3 p2) {
    engine::GameObject& go = parent.CreateChild(name);
    auto& line = go.AddComponent<VQPhysics::VQPLineCollider>();
    line.line->point1 = p1;
    line.line->point2 = p2;
    return line;
  }

  struct LogLine {
    engine::LogType type;
    std::string text;
  };
  std::vector<LogLine> lines_;

 private:
  engine::LogEvent::Token token_ = 0;
};

inline std::uint32_t Bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

}  // namespace physics_scene_test
