// A ball: a sphere of the given radius. Its centre offset is used only by the ball-cushion test; the
// box and the ball-ball test use the body's position alone. A plain record: a zero or negative radius
// is taken as it is (the body validates what it simulates).
#pragma once

#include <memory>
#include <typeinfo>

#include "physics/shape.h"

namespace VQPhysics {

class SphereShape : public Shape {
 public:
  // Offset of the centre in the body's local frame.
  engine::Vector3 position{};
  // m.
  float radius = 0.0f;

  // A new sphere with this radius and position; mass, isActive and isTrigger are the defaults.
  std::shared_ptr<SphereShape> Clone() const;

  float SilhouetteArea(engine::Vector3 viewDirection) const override;
  // radius * (radius * 2) / 5 (2/5 r^2 for a solid ball). Inline like the radius and the box, so
  // the friction model of a body that knows its shape is exactly a sphere reads them without calls.
  float MomentOfInertiaWithoutMass() const override {
    float twoR = radius * 2.0f;
    float rTwoR = radius * twoR;
    return rTwoR / 5.0f;
  }
  // The radius, whatever the direction.
  float GetDistanceToSurface(engine::Vector3 /*hitPoint*/) const override { return radius; }
  // Inline, so that a caller that knows the shape is exactly a sphere boxes it without a call.
  AABBBounds GetBounds(const Transform& currentTransform, const Transform& nextTransform) const override {
    return AABBBounds::OfSweptSphere(currentTransform, nextTransform, radius);
  }
  std::string StatsToString() const override;
};

// The shape as a SphereShape when it is of exactly that class, else null: its queries can then be
// answered by SphereShape's own inline members, the functions the virtual calls would reach. A class
// derived from SphereShape may answer otherwise and is not taken.
[[gnu::always_inline]] inline const SphereShape* AsExactSphere(const Shape& shape) {
  return &typeid(shape) == &typeid(SphereShape) ? static_cast<const SphereShape*>(&shape) : nullptr;
}

// shape.GetDistanceToSurface(direction), without the virtual call for an exact sphere (its radius).
[[gnu::always_inline]] inline float DistanceToSurfaceOf(const Shape& shape, engine::Vector3 direction) {
  if (const SphereShape* sphere = AsExactSphere(shape))
    return sphere->SphereShape::GetDistanceToSurface(direction);
  return shape.GetDistanceToSurface(direction);
}

}  // namespace VQPhysics
