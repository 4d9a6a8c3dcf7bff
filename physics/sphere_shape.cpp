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
  throw ShapeNotImplementedError("SphereShape.SilhouetteArea is not implemented");
}

float SphereShape::MomentOfInertiaWithoutMass() const {
  // 2/5 r^2 for a solid ball, grouped as r * (r * 2) / 5.
  float twoR = radius * 2.0f;
  float rTwoR = radius * twoR;
  return rTwoR / 5.0f;
}

float SphereShape::GetDistanceToSurface(engine::Vector3 /*hitPoint*/) const {
  return radius;
}

std::string SphereShape::StatsToString() const {
  std::string s = "Sphere\n";
  s += "radius=" + StringFormat::ToStatString(radius) + "\n";
  s += "position=" + StringFormat::ToStatString(position) + "\n";
  return s;
}

}  // namespace VQPhysics
