/*
 * Folds thirteen floats per registered body into a running hash, so body order and the number of
 * Add calls count too.
 */
#include "physics/world_state_hash.h"

#include <bit>

#include "physics/physics_world.h"

namespace VQPhysics {

void WorldStateHash::AddFloat(float value) {
  // Works on bits, so 0.0f and -0.0f hash differently; shifting from the low end gives one byte
  // order on any machine.
  std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) {
    hash_ ^= static_cast<std::uint64_t>(bits & 0xffu);
    hash_ *= kPrime;
    bits >>= 8;
  }
}

void WorldStateHash::Add(const PhysicsWorld& world) {
  for (std::int32_t i = 0; i < world.physicsBodies.size; ++i) {
    const PhysicsBody& body = *world.physicsBodies.buffer.data()[i];
    const Transform& t = body.currentTransform;
    const MotionParams& m = body.myMotion;
    for (float f : {t.position.x, t.position.y, t.position.z, t.rotation.x, t.rotation.y, t.rotation.z,
                    t.rotation.w, m.velocity.x, m.velocity.y, m.velocity.z, m.angularVelocity.x,
                    m.angularVelocity.y, m.angularVelocity.z}) {
      AddFloat(f);
    }
  }
}

}  // namespace VQPhysics
