/*
 * Boxes a cushion segment on the table plane and prints its fields as text. BoundsOfChangedInputs
 * is the slow half of Bounds: it runs when the kept inputs no longer match, and it stores inputs
 * and box together so that the next identical call is answered from them.
 */
#include "physics/line_shape.h"

#include "engine/base/quaternion.h"
#include "physics/string_format.h"

namespace VQPhysics {

AABBBounds LineShape::BoundsOfChangedInputs(const Transform& currentTransform) const {
  // Cushions do not move during a step: only the current placement counts.
  BoundsInputs inputs;
  inputs.placement = currentTransform;
  inputs.point1 = point1;
  inputs.point2 = point2;
  static_assert(sizeof(BoundsInputs) == 13 * sizeof(float), "compared bit for bit, no padding");
  engine::Vector3 a = (currentTransform.rotation * point1) + currentTransform.position;
  engine::Vector3 b = (currentTransform.rotation * point2) + currentTransform.position;
  AABBBounds box;
  box.bottomLeftBound.x = a.x < b.x ? a.x : b.x;
  // The box is two-dimensional, so its y holds world z: ends (1, 0, 5) and (3, 0, 2) give (1, 2)
  // to (3, 5).
  box.bottomLeftBound.y = a.z < b.z ? a.z : b.z;
  box.topRightBound.x = a.x > b.x ? a.x : b.x;
  box.topRightBound.y = a.z > b.z ? a.z : b.z;
  lastBoundsInputs_ = inputs;
  lastBounds_ = box;
  lastBoundsValid_ = true;
  return box;
}

std::string LineShape::StatsToString() const {
  std::string s = "LineShape\n";
  s += "point1=" + StringFormat::ToStatString(point1) + "\n";
  s += "point2=" + StringFormat::ToStatString(point2) + "\n";
  s += std::string("usesNormal=") + (usesNormal ? "True" : "False") + "\n";
  s += "normal=" + StringFormat::ToStatString(normal) + "\n";
  return s;
}

}  // namespace VQPhysics
