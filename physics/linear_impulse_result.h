// What the linear impulse gives one body of a pair: its new speed along the collision normal, and
// the spin change that a cushion's contact height adds. A plain value; it applies nothing itself.
#pragma once

#include "engine/base/vector3.h"

namespace VQPhysics {

struct LinearImpulseResult {
  // Spin change (rad/s) from a static partner's contact height; 0 in every other case.
  float angularSpeedChange = 0.0f;
  // The body's new velocity component along the collision normal (m/s).
  float vn1 = 0.0f;

  // (normal x down) * angularSpeedChange: for a horizontal normal (n.z, 0, -n.x) * change, the
  // axis across the normal on the table plane.
  engine::Vector3 GetAngularVelocityChange(engine::Vector3 normal) const;
};

}  // namespace VQPhysics
