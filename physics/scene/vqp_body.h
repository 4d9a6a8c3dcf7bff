// Carries one PhysicsBody (a ball, or any body with its own material and type) as scene data. The
// body's shape comes from the collider on the same object when the world asks for the body; its
// placement from the object, or from the two optional source transforms. The component owns the
// body; the world only lists it. It draws no editing aid.
#pragma once

#include "engine/component.h"
#include "physics/physics_body.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

namespace VQPhysics {

class VQPBody : public engine::Component {
 public:
  PhysicsBody body;
  // Carried for the body's owner; not read here.
  engine::MeshRenderer* myRenderer = nullptr;
  // When set, the body takes its position (rotation) from this transform instead of its object's.
  engine::Transform* positionUpdateTransform = nullptr;
  engine::Transform* rotationUpdateTransform = nullptr;
  // Carried for the body's owner; not read here.
  bool skipUpdateForAFrame = false;
  bool updateTransform = true;

  // The body with its shape set from the object's collider; none, after an engine error line
  // "<object name> has not got any shape", when the object has no collider or its shape is none.
  PhysicsBody* GetBodyWithShape();

  // Fields "body" (type, tag, physicsDefinitions, myMotion), "myRenderer" (a path to an object
  // with a MeshRenderer), "positionUpdateTransform" and "rotationUpdateTransform" (paths to
  // objects), "skipUpdateForAFrame", "updateTransform".
  void ReadFields(engine::FieldReader& reader) override;
};

}  // namespace VQPhysics
