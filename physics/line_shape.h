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

 private:
  // The last box GetBounds made and what it was made from, bit for bit. The broad phase boxes every
  // cushion in every pass and a cushion normally never moves, so its two rotated points are
  // computed once; any change of placement or points computes them again.
  struct BoundsInputs {
    Transform placement{};
    engine::Vector3 point1{};
    engine::Vector3 point2{};
  };
  mutable bool lastBoundsValid_ = false;
  mutable BoundsInputs lastBoundsInputs_{};
  mutable AABBBounds lastBounds_{};
};

}  // namespace VQPhysics
