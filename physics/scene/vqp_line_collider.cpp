/*
 * Serves one line segment in two forms: the stored LineShape itself, shared with the caller, or a
 * fresh copy with its points converted by the base class's RelativeOffset. Fitting to the mesh and
 * reading scene fields both change the stored segment in place, so holders of the shared form see
 * the change.
 */
#include "physics/scene/vqp_line_collider.h"

#include <cmath>

#include "engine/field_reader.h"
#include "engine/gizmos.h"
#include "engine/mesh_renderer.h"
#include "engine/transform.h"
#include "physics/scene/scene_fields.h"

namespace VQPhysics {

std::shared_ptr<Shape> VQPLineCollider::shape() {
  return line;
}

std::shared_ptr<Shape> VQPLineCollider::CreateShapeForEngine() {
  auto s = std::make_shared<LineShape>();
  s->point1 = TransformLinePoint(line->point1);
  s->point2 = TransformLinePoint(line->point2);
  // Mass and the active and trigger flags are not carried over; the copy keeps LineShape's
  // defaults for them.
  s->usesNormal = line->usesNormal;
  s->normal = line->normal;
  return s;
}

engine::Vector3 VQPLineCollider::TransformLinePoint(engine::Vector3 linePoint) const {
  return RelativeOffset(transform(), linePoint);
}

void VQPLineCollider::SetParamsFromMesh() {
  const auto* renderer = GetComponent<engine::MeshRenderer>();
  if (renderer == nullptr) return;
  const engine::Vector3 e = transform().InverseTransformDirection(renderer->bounds().extents);
  // Turning the extents into local space can make components negative, so sizes are compared by
  // absolute value while the points keep the sign. For e = (-2, 0.1, 0.5), x dominates and the
  // segment runs from (2, 0, 0) to (-2, 0, 0).
  const float ax = std::fabs(e.x), ay = std::fabs(e.y), az = std::fabs(e.z);
  if (ax >= ay && ax >= az) {
    line->point1 = engine::Vector3{-e.x, 0.0f, 0.0f};
    line->point2 = engine::Vector3{e.x, 0.0f, 0.0f};
  } else if (ay >= az) {
    line->point1 = engine::Vector3{0.0f, -e.y, 0.0f};
    line->point2 = engine::Vector3{0.0f, e.y, 0.0f};
  } else {
    line->point1 = engine::Vector3{0.0f, 0.0f, -e.z};
    line->point2 = engine::Vector3{0.0f, 0.0f, e.z};
  }
}

void VQPLineCollider::ReadFields(engine::FieldReader& reader) {
  ReadNamingObject(reader, gameObject(), [&] {
    // The member is public and may have been cleared; the read below needs a record to fill.
    if (!line) line = std::make_shared<LineShape>();
    reader.Field("line", *line);
  });
}

void VQPLineCollider::OnDrawGizmos() {
  const engine::Transform& t = transform();
  const engine::Color previous = engine::Gizmos::color();
  engine::Gizmos::SetColor(engine::Color{1.0f, 0.0f, 0.0f, 1.0f});
  const engine::Vector3 a = t.TransformPoint(line->point1);
  const engine::Vector3 b = t.TransformPoint(line->point2);
  engine::Gizmos::DrawLine(a, b);
  if (line->usesNormal) {
    const engine::Vector3 mid = (a + b) * 0.5f;
    engine::Gizmos::DrawLine(mid, mid + line->normal);
  }
  engine::Gizmos::SetColor(previous);
}

}  // namespace VQPhysics
