/*
 * Keeps one SphereShape as the working record of a scene ball: scene reading and mesh fitting
 * write it, while the gizmo and both shape getters read it.
 */
#include "physics/scene/vqp_sphere_collider.h"

#include "engine/field_reader.h"
#include "engine/gizmos.h"
#include "engine/mesh_renderer.h"
#include "engine/transform.h"
#include "physics/scene/scene_fields.h"

namespace VQPhysics {

std::shared_ptr<Shape> VQPSphereCollider::shape() {
  return sphere;
}

std::shared_ptr<Shape> VQPSphereCollider::CreateShapeForEngine() {
  auto s = std::make_shared<SphereShape>();
  // isActive is not copied, so the new sphere keeps the default, true.
  s->position = RelativeOffset(transform(), sphere->position);
  s->radius = sphere->radius;
  s->mass = sphere->mass;
  s->isTrigger = sphere->isTrigger;
  return s;
}

void VQPSphereCollider::SetParamsFromMesh() {
  const auto* renderer = GetComponent<engine::MeshRenderer>();
  if (renderer == nullptr) return;
  const engine::Bounds b = renderer->bounds();
  const engine::Transform& t = transform();
  sphere->position = t.InverseTransformDirection(b.center - t.position());
  const engine::Vector3 e = b.extents;
  // Running maximum, so the sphere reaches the box's widest half: extents (0.5, 0.7, 0.6) give
  // 0.7.
  float r = e.x;
  if (e.y > r) r = e.y;
  if (e.z > r) r = e.z;
  sphere->radius = r;
}

void VQPSphereCollider::ReadFields(engine::FieldReader& reader) {
  ReadNamingObject(reader, gameObject(), [&] {
    // The reader fills an existing object, so a null pointer needs a sphere before it is
    // dereferenced.
    if (!sphere) sphere = std::make_shared<SphereShape>();
    reader.Field("sphere", *sphere);
  });
}

void VQPSphereCollider::OnDrawGizmos() {
  const engine::Transform& t = transform();
  // The gizmo colour is shared state, so it is put back after drawing.
  const engine::Color previous = engine::Gizmos::color();
  engine::Gizmos::SetColor(engine::Color{0.0f, 1.0f, 0.0f, 1.0f});
  engine::Gizmos::DrawWireSphere(t.position() + t.TransformDirection(sphere->position), sphere->radius);
  engine::Gizmos::SetColor(previous);
}

}  // namespace VQPhysics
