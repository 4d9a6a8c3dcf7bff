/*
 * Gives shapes without geometry neutral answers: zero, a default box or empty text.
 */
#include "physics/shape.h"

namespace VQPhysics {

float Shape::SilhouetteArea(engine::Vector3 /*viewDirection*/) const {
  return 0.0f;
}

float Shape::MomentOfInertiaWithoutMass() const {
  return 0.0f;
}

float Shape::MomentOfInertia() const {
  // The virtual call lets a derived kind override just the per-mass value: 0.1 at mass 2 gives
  // 0.2.
  float withoutMass = MomentOfInertiaWithoutMass();
  return withoutMass * mass;
}

float Shape::GetDistanceToSurface(engine::Vector3 /*hitPoint*/) const {
  return 0.0f;
}

AABBBounds Shape::GetBounds(const Transform& /*currentTransform*/, const Transform& /*nextTransform*/) const {
  return AABBBounds{};
}

std::string Shape::StatsToString() const {
  return std::string();
}

}  // namespace VQPhysics
