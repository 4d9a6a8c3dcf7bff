// The JSON-lines text that table-sim writes: bodies' states after a step, collision records and
// sphere-cast hits. Floats are written as the shortest text that reads back to the same 32-bit
// float, so a trace holds every bit; -0 stays "-0"; NaN and infinities become the strings "NaN",
// "Infinity" and "-Infinity". Bodies are written by name. Builds text only; prints nothing.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"
#include "physics/collision.h"
#include "physics/containers/vq_better_list.h"
#include "physics/physics_world.h"

namespace table_sim {

class TraceWriter {
 public:
  // Names of the bodies that records may refer to; any other body is written as null.
  void Name(const VQPhysics::PhysicsBody* body, std::string name);

  static void Float(std::string& out, float value);
  static void Vector(std::string& out, engine::Vector3 v);
  static void Rotation(std::string& out, engine::Quaternion q);

  // {"op":..,"i":..,["result":..,]"bodies":{name:{position,rotation,velocity,angularVelocity},..}}
  std::string StepLine(const char* op, std::int64_t i, const VQPhysics::PhysicsWorld& world,
                       const bool* result = nullptr) const;
  // {"event":..,<the Collision's fields>}
  std::string CollisionLine(const char* event, const VQPhysics::Collision& collision) const;
  // {"event":"onCollisionGroup","collisionGroup":[<Collision>,..]}
  std::string GroupLine(const VQPhysics::VQBetterList<VQPhysics::Collision>& group) const;
  // {"op":"SphereCastAll","i":..,"hits":[<Collision>,..]}
  std::string HitsLine(std::int64_t i, const VQPhysics::VQBetterList<VQPhysics::Collision>& hits) const;

 private:
  void BodyRef(std::string& out, const VQPhysics::PhysicsBody* body) const;
  void CollisionFields(std::string& out, const VQPhysics::Collision& c) const;
  void Side(std::string& out, const VQPhysics::CollidingBody& side) const;

  std::unordered_map<const VQPhysics::PhysicsBody*, std::string> names_;
};

// A JSON string literal of `text` (quotes and escapes).
std::string JsonString(const std::string& text);

}  // namespace table_sim
