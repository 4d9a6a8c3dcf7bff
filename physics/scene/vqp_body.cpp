/*
 * Hands out the component's body with its collider's shape attached, and reads the component's
 * scene fields with the object's path added to errors.
 */
#include "physics/scene/vqp_body.h"

#include "engine/base/debug.h"
#include "engine/field_reader.h"
#include "engine/mesh_renderer.h"
#include "engine/transform.h"
#include "physics/scene/scene_fields.h"
#include "physics/scene/vqp_shape.h"

namespace VQPhysics {

PhysicsBody* VQPBody::GetBodyWithShape() {
  VQPShape* collider = GetComponent<VQPShape>();
  std::shared_ptr<Shape> s = collider != nullptr ? collider->shape() : nullptr;
  if (!s) {
    engine::Debug::LogError(gameObject().name() + " has not got any shape");
    return nullptr;
  }
  // The shape is fetched again on each call and replaces the previous one. The returned pointer
  // refers to this component's own member, so it must not outlive the component.
  body.shape = std::move(s);
  return &body;
}

void VQPBody::ReadFields(engine::FieldReader& reader) {
  ReadNamingObject(reader, gameObject(), [&] {
    reader.Field("body", body);
    reader.Reference("myRenderer", myRenderer);
    reader.Reference("positionUpdateTransform", positionUpdateTransform);
    reader.Reference("rotationUpdateTransform", rotationUpdateTransform);
    reader.Field("skipUpdateForAFrame", skipUpdateForAFrame);
    reader.Field("updateTransform", updateTransform);
  });
}

}  // namespace VQPhysics
