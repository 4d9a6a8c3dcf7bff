/*
 * Builds a chain of segments by walking the object tree below the composite, and draws that chain
 * in blue. Both shape() and the drawing go through CreateShapeForEngine, so what is drawn follows
 * the same rules as what is handed out.
 */
#include "physics/scene/vqp_composite_line_collider.h"

#include "engine/game_object.h"
#include "engine/gizmos.h"
#include "engine/transform.h"
#include "physics/scene/vqp_line_collider.h"

namespace VQPhysics {

std::shared_ptr<Shape> VQPCompositeLineCollider::shape() {
  return CreateShapeForEngine();
}

std::shared_ptr<Shape> VQPCompositeLineCollider::CreateShapeForEngine() {
  auto chain = std::make_shared<CompositeLineShape>();
  AppendSegments(gameObject(), *chain);
  return chain;
}

// Adds a child's segment before those of its descendants. The walk starts at the children, so a
// line collider on the composite's own object is not included.
void VQPCompositeLineCollider::AppendSegments(const engine::GameObject& parent,
                                              CompositeLineShape& chain) const {
  // This stays the composite's transform at every depth, while parent changes with the recursion;
  // that keeps all segments in one frame.
  const engine::Transform& own = transform();
  for (std::size_t i = 0; i < parent.childCount(); ++i) {
    const engine::GameObject& child = parent.child(i);
    if (!child.activeSelf()) continue;
    if (const auto* collider = child.GetComponent<VQPLineCollider>()) {
      // The child's points in the composite's frame: to the world by the child's transform, then
      // relative to the composite's position and turned back by its rotation.
      const engine::Transform& ct = child.transform();
      auto segment = std::make_shared<LineShape>();
      // With no rotation and unit scale, a composite at (10, 0, 0) and a child at (12, 0, 0) whose
      // point1 is (-1, 0, 0) give the world point (11, 0, 0), stored as (1, 0, 0).
      segment->point1 =
          own.InverseTransformDirection(ct.TransformPoint(collider->line->point1) - own.position());
      segment->point2 =
          own.InverseTransformDirection(ct.TransformPoint(collider->line->point2) - own.position());
      chain.lineShapes.push_back(std::move(segment));
    }
    AppendSegments(child, chain);
  }
}

void VQPCompositeLineCollider::OnDrawGizmos() {
  const engine::Transform& t = transform();
  const engine::Color previous = engine::Gizmos::color();
  engine::Gizmos::SetColor(engine::Color{0.0f, 0.0f, 1.0f, 1.0f});
  const auto chain = std::static_pointer_cast<CompositeLineShape>(CreateShapeForEngine());
  const engine::Vector3 origin = t.position();
  for (const auto& segment : chain->lineShapes) {
    // Undoes the conversion made in AppendSegments: turn by the composite's rotation, then add its
    // position.
    engine::Gizmos::DrawLine(origin + t.TransformDirection(segment->point1),
                             origin + t.TransformDirection(segment->point2));
  }
  engine::Gizmos::SetColor(previous);
}

}  // namespace VQPhysics
