/*
 * Turns the stored scalar spin change into a vector; a vertical normal gives zero.
 */
#include "physics/linear_impulse_result.h"

namespace VQPhysics {

engine::Vector3 LinearImpulseResult::GetAngularVelocityChange(engine::Vector3 normal) const {
  return engine::Vector3::Cross(normal, engine::Vector3::down()) * angularSpeedChange;
}

}  // namespace VQPhysics
