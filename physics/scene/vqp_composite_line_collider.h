// A chain of cushion segments assembled from the line colliders below its object: the children and
// their descendants in tree order, skipping any whose own active flag is off (with its subtree).
// Each read of `shape()` assembles a new chain; the segments are expressed in the composite
// object's frame and carry no normal. The world never makes bodies of the line colliders below it.
#pragma once

#include <memory>

#include "physics/composite_line_shape.h"
#include "physics/scene/vqp_shape.h"

namespace engine {
class GameObject;
}

namespace VQPhysics {

class VQPCompositeLineCollider : public VQPShape {
 public:
  // A new assembly each time: CreateShapeForEngine().
  std::shared_ptr<Shape> shape() override;
  // A new CompositeLineShape of the line colliders below this object, in walk order.
  std::shared_ptr<Shape> CreateShapeForEngine() override;

 protected:
  void OnDrawGizmos() override;

 private:
  void AppendSegments(const engine::GameObject& parent, CompositeLineShape& chain) const;
};

}  // namespace VQPhysics
