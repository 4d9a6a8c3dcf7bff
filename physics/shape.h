// The root of the collision shapes: a body's mass and the virtual queries the rest of the engine
// asks of any shape (moments of inertia, distance to the surface, the box swept on the table plane,
// diagnostic text). The base kind itself has no geometry; shapes are plain records and check nothing.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/base/vector3.h"
#include "physics/body_records.h"

namespace VQPhysics {

// Raised by queries a shape kind does not offer.
class ShapeNotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Shape {
 public:
  // When false the sweep broad phase skips the body.
  bool isActive = true;
  // Carried and copied by the scene binding; nothing in the engine reads it.
  bool isTrigger = false;
  // kg.
  float mass = 1.0f;

  Shape() = default;
  Shape(const Shape&) = default;
  Shape& operator=(const Shape&) = default;
  virtual ~Shape() = default;

  virtual float SilhouetteArea(engine::Vector3 viewDirection) const;
  // Moment of inertia per unit mass (m^2).
  virtual float MomentOfInertiaWithoutMass() const;
  // MomentOfInertiaWithoutMass() * mass (kg m^2).
  virtual float MomentOfInertia() const;
  // Distance from the centre to the surface towards hitPoint (m).
  virtual float GetDistanceToSurface(engine::Vector3 hitPoint) const;
  // Box on the table plane swept from currentTransform to nextTransform.
  virtual AABBBounds GetBounds(const Transform& currentTransform, const Transform& nextTransform) const;
  virtual std::string StatsToString() const;
};

}  // namespace VQPhysics
