/*
 * Fills the two table components from scene data and reports unusable geometry through the reader,
 * after the fields concerned have been read. Registration ties both types to their names, next to
 * the physics components.
 */
#include "apps/table_demo/table_layout.h"

#include <cmath>

#include "engine/component_registry.h"
#include "engine/field_reader.h"
#include "physics/scene/physics_scene_components.h"

namespace table_demo {
namespace {

bool Finite(engine::Vector2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

void TableLayout::ReadFields(engine::FieldReader& reader) {
  reader.Field("surfaceMin", surfaceMin);
  reader.Field("surfaceMax", surfaceMax);
  // The strict comparison refuses equal corners as well as swapped ones: surfaceMin [0, 0] with
  // surfaceMax [2, 0] fails on y.
  if (!Finite(surfaceMin) || !Finite(surfaceMax) || !(surfaceMin.x < surfaceMax.x) ||
      !(surfaceMin.y < surfaceMax.y)) {
    reader.Error("the playing surface needs finite corners with surfaceMin below surfaceMax on both axes");
  }
}

void TablePocket::ReadFields(engine::FieldReader& reader) {
  reader.Field("radius", radius);
  reader.Field("mouthA", mouthA);
  reader.Field("mouthB", mouthB);
  if (!std::isfinite(radius) || radius < 0.0f)
    reader.FieldError("radius", "must be a finite number, not negative");
  const float dx = mouthB.x - mouthA.x, dz = mouthB.y - mouthA.y;
  // Ends [0, 0] and [0.03, 0.04] give a length of 0.05 and pass; two equal ends give 0 and are
  // refused.
  if (!Finite(mouthA) || !Finite(mouthB) || !(std::sqrt(dx * dx + dz * dz) > 0.0f)) {
    reader.Error("a pocket's mouth needs two different finite points mouthA and mouthB");
  }
}

void RegisterTableDemoComponents() {
  VQPhysics::RegisterPhysicsSceneComponents();
  engine::ComponentRegistry::Register<TableLayout>("TableLayout");
  engine::ComponentRegistry::Register<TablePocket>("TablePocket");
}

}  // namespace table_demo
