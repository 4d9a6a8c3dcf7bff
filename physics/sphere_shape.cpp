/*
 * Copies a ball's geometry and writes it as text, one "name=value" line per field after a title
 * line.
 */
#include "physics/sphere_shape.h"

#include "physics/string_format.h"

namespace VQPhysics {

std::shared_ptr<SphereShape> SphereShape::Clone() const {
  auto copy = std::make_shared<SphereShape>();
  copy->radius = radius;
  copy->position = position;
  return copy;
}

float SphereShape::SilhouetteArea(engine::Vector3 /*viewDirection*/) const {
  // Throws instead of inheriting the base's 0, which a caller could take for a real area.
  throw ShapeNotImplementedError("SphereShape.SilhouetteArea is not implemented");
}

std::string SphereShape::StatsToString() const {
  std::string s = "Sphere\n";
  s += "radius=" + StringFormat::ToStatString(radius) + "\n";
  s += "position=" + StringFormat::ToStatString(position) + "\n";
  return s;
}

}  // namespace VQPhysics
