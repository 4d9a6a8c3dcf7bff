// Small bodies for the collision tests: balls, cushion segments and chains at given places, built
// the way the scene binding builds them, plus bit-level float helpers.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"
#include "physics/collision.h"
#include "physics/composite_line_shape.h"
#include "physics/line_shape.h"
#include "physics/physics_body.h"
#include "physics/sphere_shape.h"

namespace collision_test {

using engine::Quaternion;
using engine::Vector3;
using VQPhysics::ColliderBody;
using VQPhysics::PhysicsBody;
using VQPhysics::PhysicsBodyType;
using VQPhysics::Transform;

// Comparing bit patterns is stricter than == on floats: 0.0f and -0.0f compare equal but give 0
// and 0x80000000 here, while a NaN matches another NaN with the same bits.
inline std::uint32_t Bits(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

inline Transform At(Vector3 position, Quaternion rotation = Quaternion::identity()) {
  return Transform{position, rotation};
}

// Radius and mass are set on the shape, and each ball gets a shape of its own, so changing one
// ball's shape leaves the others alone.
inline std::unique_ptr<PhysicsBody> MakeBall(Vector3 position, float radius, float mass = 1.0f) {
  auto body = std::make_unique<PhysicsBody>();
  auto sphere = std::make_shared<VQPhysics::SphereShape>();
  sphere->radius = radius;
  sphere->mass = mass;
  body->shape = sphere;
  body->type = PhysicsBodyType::DynamicBody;
  body->currentTransform = At(position);
  return body;
}

// The end points are local to the body that carries the segment. One-sided tests set usesNormal
// and normal on the result.
inline std::shared_ptr<VQPhysics::LineShape> MakeSegment(Vector3 point1, Vector3 point2) {
  auto line = std::make_shared<VQPhysics::LineShape>();
  line->point1 = point1;
  line->point2 = point2;
  return line;
}

// A null shape is accepted and gives a static body without a shape.
inline std::unique_ptr<PhysicsBody> MakeCushion(std::shared_ptr<VQPhysics::Shape> shape,
                                                Vector3 position = Vector3::zero()) {
  auto body = std::make_unique<PhysicsBody>();
  body->shape = std::move(shape);
  body->type = PhysicsBodyType::StaticBody;
  body->currentTransform = At(position);
  return body;
}

// The list is copied but the segments stay shared, so one segment can serve several chains. List
// order is kept, because on equal times of impact the first listed wins.
inline std::unique_ptr<PhysicsBody> MakeChain(
    const std::vector<std::shared_ptr<VQPhysics::LineShape>>& segments) {
  auto chain = std::make_shared<VQPhysics::CompositeLineShape>();
  chain->lineShapes = segments;
  return MakeCushion(chain);
}

// A body that moves to `end` over the tested interval.
inline ColliderBody Moving(PhysicsBody& body, Vector3 end) {
  // The start is the body's currentTransform, so place the body first. Reusing its rotation keeps
  // it from turning during the move.
  return ColliderBody(&body, At(end, body.currentTransform.rotation));
}
inline ColliderBody Still(PhysicsBody& body) {
  return ColliderBody(&body, body.currentTransform);
}

}  // namespace collision_test
