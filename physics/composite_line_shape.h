// A chain of cushion segments, tested in list order; each segment's points are in the composite
// body's local frame and its own usesNormal applies. The chain owns its list; the list shares the
// segments. The segments' own mass and flags are not read.
#pragma once

#include <memory>
#include <vector>

#include "physics/line_shape.h"

namespace VQPhysics {

class CompositeLineShape : public Shape {
 public:
  std::vector<std::shared_ptr<LineShape>> lineShapes;

  // Union of the segments' boxes; the all-zero box for an empty chain.
  AABBBounds GetBounds(const Transform& currentTransform, const Transform& nextTransform) const override;
  // "CompositeLineShape:\n" then each segment's text in list order.
  std::string StatsToString() const override;
};

}  // namespace VQPhysics
