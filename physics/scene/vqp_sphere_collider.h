// A ball's collider: one SphereShape, stored in the scene and handed to the world as it is. Also
// fits itself to the object's mesh and draws a green wire sphere as an editing aid.
#pragma once

#include <memory>

#include "physics/scene/vqp_shape.h"
#include "physics/sphere_shape.h"

namespace VQPhysics {

class VQPSphereCollider : public VQPShape {
 public:
  std::shared_ptr<SphereShape> sphere = std::make_shared<SphereShape>();

  // `sphere` itself.
  std::shared_ptr<Shape> shape() override;
  // A new sphere at the object-relative offset of sphere.position, with its radius, mass and
  // trigger flag (active).
  std::shared_ptr<Shape> CreateShapeForEngine() override;

  // From the mesh renderer's world box b: position = the world-to-local direction transform of
  // (b's centre - the object's world position), radius = the largest half-extent. Nothing without
  // a mesh renderer.
  void SetParamsFromMesh();

  // Field "sphere": {"radius", "mass", "position", "isTrigger", "isActive"}.
  void ReadFields(engine::FieldReader& reader) override;

 protected:
  void OnDrawGizmos() override;
};

}  // namespace VQPhysics
