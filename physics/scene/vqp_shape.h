// The base of the collider components: gives the shape of its object to the world component. A
// collider is scene data on one object; the world reads `shape()` when it builds its registry.
// The base has no shape: both queries give none.
#pragma once

#include <memory>

#include "engine/component.h"
#include "physics/shape.h"

namespace VQPhysics {

class VQPShape : public engine::Component {
 public:
  // The shape the world uses for this object (points in the object's own frame).
  virtual std::shared_ptr<Shape> shape();
  // A new, separate shape whose points are the object-relative offsets (the object's scale and
  // orientation applied, its position not).
  virtual std::shared_ptr<Shape> CreateShapeForEngine();

 protected:
  // The relative offset of a local point p of an object with transform t: t's local-to-world
  // point of p minus t's world position, turned back by t's world-to-local direction transform.
  // It is p with the object's scale applied, in the object's orientation.
  static engine::Vector3 RelativeOffset(const engine::Transform& t, engine::Vector3 p);
};

}  // namespace VQPhysics
