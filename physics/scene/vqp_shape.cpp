/*
 * Supplies the null defaults that colliders override, and the point conversion they can share.
 */
#include "physics/scene/vqp_shape.h"

#include "engine/transform.h"

namespace VQPhysics {

std::shared_ptr<Shape> VQPShape::shape() {
  return nullptr;
}

std::shared_ptr<Shape> VQPShape::CreateShapeForEngine() {
  return nullptr;
}

engine::Vector3 VQPShape::RelativeOffset(const engine::Transform& t, engine::Vector3 p) {
  const engine::Vector3 world = t.TransformPoint(p);
  // Taking off the position first leaves a plain offset, so only the orientation remains to be
  // undone.
  const engine::Vector3 offset = world - t.position();
  return t.InverseTransformDirection(offset);
}

}  // namespace VQPhysics
