/*
 * Folds a list of line segments into one flat box and one text. Both methods walk lineShapes in
 * order and skip empty slots. The box is taken at the current transform alone, so movement towards
 * the next one does not widen it.
 */
#include "physics/composite_line_shape.h"

#include "engine/base/quaternion.h"
#include "physics/math/math_ex.h"

namespace VQPhysics {

AABBBounds CompositeLineShape::GetBounds(const Transform& currentTransform,
                                         const Transform& /*nextTransform*/) const {
  // The box's y holds world z, and height is dropped. Without a usable segment it is returned as
  // constructed.
  AABBBounds box;
  bool first = true;
  for (const auto& line : lineShapes) {
    if (line == nullptr) continue;  // an empty slot has no points to add
    engine::Vector3 a = (currentTransform.rotation * line->point1) + currentTransform.position;
    engine::Vector3 b = (currentTransform.rotation * line->point2) + currentTransform.position;
    // The first segment sets the box outright, so the initial bounds never mix into the result.
    if (first) {
      box.bottomLeftBound.x = a.x < b.x ? a.x : b.x;
      box.bottomLeftBound.y = a.z < b.z ? a.z : b.z;
      box.topRightBound.x = a.x > b.x ? a.x : b.x;
      box.topRightBound.y = a.z > b.z ? a.z : b.z;
      first = false;
      continue;
    }
    box.bottomLeftBound.x = MathEx::Min(a.x, b.x, box.bottomLeftBound.x);
    box.topRightBound.x = MathEx::Max(a.x, b.x, box.topRightBound.x);
    box.bottomLeftBound.y = MathEx::Min(a.z, b.z, box.bottomLeftBound.y);
    box.topRightBound.y = MathEx::Max(a.z, b.z, box.topRightBound.y);
  }
  return box;
}

std::string CompositeLineShape::StatsToString() const {
  std::string s = "CompositeLineShape:\n";
  for (const auto& line : lineShapes) {
    if (line != nullptr) s += line->StatsToString();
  }
  return s;
}

}  // namespace VQPhysics
