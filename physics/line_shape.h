// A cushion segment between two points of the body's local frame. With usesNormal it is one-sided:
// a ball moving along the normal (a world direction, never rotated) passes through it. It has no
// spin inertia and does not move during a step, so its box ignores the predicted transform.
#pragma once

#include "physics/shape.h"

namespace VQPhysics {

class LineShape : public Shape {
 public:
  engine::Vector3 normal{};
  engine::Vector3 point1{};
  engine::Vector3 point2{};
  bool usesNormal = false;

  AABBBounds GetBounds(const Transform& currentTransform, const Transform& nextTransform) const override;
  std::string StatsToString() const override;
};

}  // namespace VQPhysics
