/*
 * Pairs each component type with a name string, one registry call per type. The strings stand
 * apart from the C++ class names, so a class can be renamed without touching scene files as long
 * as its string stays the same.
 */
#include "physics/scene/physics_scene_components.h"

#include "engine/component_registry.h"
#include "physics/scene/vqp_body.h"
#include "physics/scene/vqp_composite_line_collider.h"
#include "physics/scene/vqp_line_collider.h"
#include "physics/scene/vqp_shape.h"
#include "physics/scene/vqp_sphere_collider.h"
#include "physics/scene/vqp_world.h"

namespace VQPhysics {

void RegisterPhysicsSceneComponents() {
  engine::ComponentRegistry::Register<VQPWorld>("VQPWorld");
  engine::ComponentRegistry::Register<VQPBody>("VQPBody");
  engine::ComponentRegistry::Register<VQPShape>("VQPShape");
  engine::ComponentRegistry::Register<VQPSphereCollider>("VQPSphereCollider");
  engine::ComponentRegistry::Register<VQPLineCollider>("VQPLineCollider");
  engine::ComponentRegistry::Register<VQPCompositeLineCollider>("VQPCompositeLineCollider");
}

}  // namespace VQPhysics
