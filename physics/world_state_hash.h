// A fingerprint of a simulation run: 64-bit FNV-1a over the bits of every registered body's
// position, rotation, velocity and angular velocity, fed after every step. Two runs that agree bit
// for bit give the same value; any difference in any component changes it. Reads the world only.
#pragma once

#include <cstdint>

namespace VQPhysics {

class PhysicsWorld;

class WorldStateHash {
 public:
  static constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ull;
  static constexpr std::uint64_t kPrime = 0x100000001b3ull;

  // Mixes in the state of every registered body in registration order: position x, y, z, rotation
  // x, y, z, w, velocity x, y, z, angular velocity x, y, z, each as its 32-bit pattern, low byte first.
  void Add(const PhysicsWorld& world);
  void AddFloat(float value);

  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = kOffsetBasis;
};

}  // namespace VQPhysics
