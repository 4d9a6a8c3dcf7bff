// How the physics records are stored in scene files: the readers that the scene loader calls (by
// argument-dependent lookup) for a material, the world constants, the world's settings, a body and
// the two collider shapes. Each reader checks what it reads: every number finite, masses and radii
// above zero, coefficients not negative, a segment longer than zero on the table plane; a fault is
// an error at the field's JSON path, so a scene with bad physics data loads nothing.
#pragma once

#include <cstddef>
#include <string>

#include "engine/field_reader.h"
#include "physics/line_shape.h"
#include "physics/physics_body.h"
#include "physics/physics_body_definition.h"
#include "physics/physics_constants.h"
#include "physics/physics_world.h"
#include "physics/sphere_shape.h"

namespace VQPhysics {

// Shortest segment a cushion may have on the table plane, m: the narrow phase counts a segment with
// coincident ends as parallel to every move, so a ball would pass it unseen.
inline constexpr float kMinSegmentLength = 1e-5f;
// Smallest ball radius the friction model and the cue shot can divide by, m.
inline constexpr float kMinSphereRadius = 1e-5f;

void ReadFields(engine::FieldReader& reader, PhysicsBodyDefinition& definition);
void ReadFields(engine::FieldReader& reader, PhysicsConstants& constants);
// The world's settings; the registry is not scene data.
void ReadFields(engine::FieldReader& reader, PhysicsWorld& world);
void ReadFields(engine::FieldReader& reader, MotionParams& motion);
// The body's type, tag, material and an optional starting motion; placement and shape come from
// the scene object when the world is built.
void ReadFields(engine::FieldReader& reader, PhysicsBody& body);
void ReadFields(engine::FieldReader& reader, SphereShape& sphere);
void ReadFields(engine::FieldReader& reader, LineShape& line);

}  // namespace VQPhysics

namespace engine {
class GameObject;
}

namespace VQPhysics {

// "Table/Cushions/Head": the object's names from its root.
std::string ObjectPath(const engine::GameObject& object);

// Reads a component's scene fields through `read` and appends the object's path to each error the
// read recorded, so that a refused scene names the object as well as the JSON path.
template <class Read>
void ReadNamingObject(engine::FieldReader& reader, const engine::GameObject& object, Read&& read) {
  auto& errors = reader.context().errors;
  const std::size_t before = errors.size();
  read();
  for (std::size_t i = before; i < errors.size(); ++i)
    errors[i] += " (scene object '" + ObjectPath(object) + "')";
}

// What makes a body unfit for simulation, or "" when nothing does: a shape missing or holding a
// non-finite value, a sphere whose radius is not above 1e-5 m or whose mass is not above 0, a
// segment (alone or in a chain) of zero length on the table plane, a non-finite placement or
// material value. The scene binding asks it for every body it registers.
std::string DescribeInvalidBody(const PhysicsBody& body);

}  // namespace VQPhysics
