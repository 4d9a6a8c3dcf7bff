// Shared pieces of the physics body tests: bit-exact float comparison (the expected values are
// float32 evaluations in the stated order of operations, so they must match to the last bit) and
// the standard ball and cloth of the cases.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"
#include "physics/physics_body.h"
#include "physics/physics_constants.h"
#include "physics/sphere_shape.h"

namespace physics_bodies_test {

inline ::testing::AssertionResult SameBits(float actual, float expected) {
  if (std::bit_cast<std::uint32_t>(actual) == std::bit_cast<std::uint32_t>(expected)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << std::hexfloat << "got " << actual << ", expected " << expected;
}

inline ::testing::AssertionResult SameBits(engine::Vector3 a, engine::Vector3 e) {
  auto r = SameBits(a.x, e.x);
  if (r) r = SameBits(a.y, e.y);
  if (r) r = SameBits(a.z, e.z);
  if (!r) r << std::hexfloat << " in (" << a.x << ", " << a.y << ", " << a.z << ")";
  return r;
}

inline ::testing::AssertionResult SameBits(engine::Quaternion a, engine::Quaternion e) {
  auto r = SameBits(a.x, e.x);
  if (r) r = SameBits(a.y, e.y);
  if (r) r = SameBits(a.z, e.z);
  if (r) r = SameBits(a.w, e.w);
  if (!r) r << std::hexfloat << " in (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ")";
  return r;
}

// A ball of radius 0.03 m and mass 0.17 kg (I = 6.12e-5), at rest at the origin.
inline std::unique_ptr<VQPhysics::PhysicsBody> MakeBall(float radius = 0.03f, float mass = 0.17f) {
  auto body = std::make_unique<VQPhysics::PhysicsBody>();
  auto sphere = std::make_shared<VQPhysics::SphereShape>();
  sphere->radius = radius;
  sphere->mass = mass;
  body->shape = sphere;
  body->type = VQPhysics::PhysicsBodyType::DynamicBody;
  return body;
}

// g = 9.81, sliding friction 0.2, rolling friction 0.01.
inline VQPhysics::PhysicsConstants MakeCloth() {
  VQPhysics::PhysicsConstants c;
  c.floorPhysicsDefinitions->dynamicFrictionCoefficient = 0.2f;
  c.floorPhysicsDefinitions->rollingFrictionCoefficient = 0.01f;
  return c;
}

}  // namespace physics_bodies_test
