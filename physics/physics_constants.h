// The world constants that every body's motion integration reads: gravity, air density and the
// cloth material. The stepping world holds one record and passes it to the bodies; the record
// refers to its floor material, it does not step anything itself.
#pragma once

#include <memory>

#include "engine/base/vector3.h"
#include "physics/physics_body_definition.h"

namespace VQPhysics {

class PhysicsConstants {
 public:
  // kg/m^3; carried for the game code, nothing in the engine reads it.
  float airDensity = 1.2f;
  // The table cloth: the friction model reads its dynamicFrictionCoefficient (sliding) and its
  // rollingFrictionCoefficient (rolling).
  std::shared_ptr<PhysicsBodyDefinition> floorPhysicsDefinitions = std::make_shared<PhysicsBodyDefinition>();
  // m/s^2, y up; the friction model uses |gravity.y| only.
  engine::Vector3 gravity{0.0f, -9.81f, 0.0f};
};

}  // namespace VQPhysics
