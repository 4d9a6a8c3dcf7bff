// A body's material: restitution and contact friction with the priorities that decide whose value
// applies when two bodies meet, the optional speed-dependent friction, the cloth coefficients (read
// from the floor material), the decay of spin about the vertical and the cushion contact height.
// A plain record of coefficients; it knows nothing of bodies, shapes or the world.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/vector3.h"

namespace VQPhysics {

class PhysicsBodyDefinition {
 public:
  // Fields in their declared (and serialised) order.
  bool applyThrow = false;
  float coefficientOfRestitutionPriority = 0.0f;
  float dynamicFrictionCoefficient = 0.0f;
  float dynamicFrictionPriority = 0.0f;
  engine::Vector3 frictionCoefficients{};
  float heightOffsetRadiusFactor = 0.4f;
  float maxFractionOfOriginallyDirectedSpinLeft = 1.0f;
  std::int32_t radiusFractionAboveCentreOfCollisionPriority = 0;
  float restitutionCoefficient = 0.0f;
  float rollingFrictionCoefficient = 0.0f;
  // rad/s lost per second by the spin about the vertical axis.
  float rotationAroundYAxisDragDeceleration = 10.0f;
  bool shouldRollAlongMotionAfterCollision = false;
  bool useHeightOffsetInCollision = false;
  bool useVelocityFriction = false;

  // Copies every field but shouldRollAlongMotionAfterCollision, which the copy leaves false.
  std::shared_ptr<PhysicsBodyDefinition> Clone() const;

  // Contact friction at relative speed v: dynamicFrictionCoefficient, or with useVelocityFriction
  // c.x + c.y * e^(-|v| * c.z), falling from c.x + c.y at rest towards c.x.
  float FrictionForVelocity(float v) const;

  // Thirteen "name=value\n" lines (shouldRollAlongMotionAfterCollision is not printed).
  std::string StatsToString() const;

  // Arbitration: the strictly higher priority wins, the second material on a tie or a NaN priority.
  static float Restitution(const PhysicsBodyDefinition& a, const PhysicsBodyDefinition& b);
  static float DynamicFriction(const PhysicsBodyDefinition& a, const PhysicsBodyDefinition& b);
  static float DynamicFriction(const PhysicsBodyDefinition& a, const PhysicsBodyDefinition& b, float v);
};

}  // namespace VQPhysics
