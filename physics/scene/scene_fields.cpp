/*
 * Reads physics records field by field from scene data, checking values as they come in, and
 * separately checks bodies that are already assembled. The small helpers each read one field and
 * report a bad value under that field's name. The ReadFields overloads are mostly lists of such
 * calls, and a nested record is read by the overload for its own type. A fault is recorded on the
 * reader and reading goes on, so one pass can report several. DescribeInvalidBody works on
 * finished objects instead and returns the first problem it meets as text.
 */
#include "physics/scene/scene_fields.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "physics/composite_line_shape.h"

namespace VQPhysics {
namespace {

// Gives the shortest text that reads back as the same float, so 0.1f prints as "0.1". to_chars
// writes no terminator, so the string must end at r.ptr; 32 characters are ample for a float,
// infinities and NaN included.
std::string Text(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool Finite(engine::Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Reads a float that must be finite (and, with atLeastZero / aboveZero, in range).
enum class Range { Any, AtLeastZero, AboveZero };

// An absent field leaves value as the caller had it, unchecked. A bad value still ends up in
// value; only the recorded error marks it.
void Number(engine::FieldReader& r, std::string_view name, float& value, Range range = Range::Any) {
  if (!r.Has(name)) return;
  r.Field(name, value);
  // Finiteness is tested first, so infinity is refused even with Range::Any and a value gets at
  // most one error: negative infinity is reported as not finite, not as negative.
  if (!std::isfinite(value)) {
    r.FieldError(name, "must be a finite number, got " + Text(value));
  } else if (range == Range::AtLeastZero && !(value >= 0.0f)) {
    r.FieldError(name, "must not be negative, got " + Text(value));
  } else if (range == Range::AboveZero && !(value > 0.0f)) {
    r.FieldError(name, "must be above 0, got " + Text(value));
  }
}

void Vector(engine::FieldReader& r, std::string_view name, engine::Vector3& value) {
  if (!r.Has(name)) return;
  r.Field(name, value);
  if (!Finite(value)) r.FieldError(name, "must hold finite numbers");
}

// Tests the value whether or not the field is present, so a negative starting value is reported
// too.
void NonNegative(engine::FieldReader& r, std::string_view name, std::int32_t& value) {
  r.Field(name, value);
  if (value < 0) r.FieldError(name, "must not be negative, got " + std::to_string(value));
}

// A shared record read in place; a record that is still missing is made first.
template <class T>
void Shared(engine::FieldReader& r, std::string_view name, std::shared_ptr<T>& value) {
  // An absent field keeps the pointer as it is, null included. A present one is read into the
  // existing record, so other holders of that record see the new values.
  if (!r.Has(name)) return;
  if (!value) value = std::make_shared<T>();
  r.Field(name, *value);
}

}  // namespace

void ReadFields(engine::FieldReader& r, PhysicsBodyDefinition& d) {
  r.Field("applyThrow", d.applyThrow);
  Number(r, "coefficientOfRestitutionPriority", d.coefficientOfRestitutionPriority);
  Number(r, "dynamicFrictionCoefficient", d.dynamicFrictionCoefficient, Range::AtLeastZero);
  Number(r, "dynamicFrictionPriority", d.dynamicFrictionPriority);
  Vector(r, "frictionCoefficients", d.frictionCoefficients);
  Number(r, "heightOffsetRadiusFactor", d.heightOffsetRadiusFactor);
  Number(r, "maxFractionOfOriginallyDirectedSpinLeft", d.maxFractionOfOriginallyDirectedSpinLeft);
  r.Field("radiusFractionAboveCentreOfCollisionPriority", d.radiusFractionAboveCentreOfCollisionPriority);
  Number(r, "restitutionCoefficient", d.restitutionCoefficient, Range::AtLeastZero);
  Number(r, "rollingFrictionCoefficient", d.rollingFrictionCoefficient, Range::AtLeastZero);
  Number(r, "rotationAroundYAxisDragDeceleration", d.rotationAroundYAxisDragDeceleration, Range::AtLeastZero);
  r.Field("shouldRollAlongMotionAfterCollision", d.shouldRollAlongMotionAfterCollision);
  r.Field("useHeightOffsetInCollision", d.useHeightOffsetInCollision);
  r.Field("useVelocityFriction", d.useVelocityFriction);
}

void ReadFields(engine::FieldReader& r, PhysicsConstants& c) {
  Number(r, "airDensity", c.airDensity, Range::AtLeastZero);
  Shared(r, "floorPhysicsDefinitions", c.floorPhysicsDefinitions);
  Vector(r, "gravity", c.gravity);
}

void ReadFields(engine::FieldReader& r, PhysicsWorld& w) {
  Number(r, "breakStiffnessPower", w.breakStiffnessPower);
  r.Field("exitOnFirstChanceInForceResolution", w.exitOnFirstChanceInForceResolution);
  r.Field("maxCollisionSubsteps", w.maxCollisionSubsteps);
  Number(r, "minDistanceForContact", w.minDistanceForContact, Range::AtLeastZero);
  r.Field("resolverVersion", w.resolverVersion);
  NonNegative(r, "totalStepsInForceResolution", w.totalStepsInForceResolution);
  r.Field("updateAngularVelocityInMultiBodyResolution", w.updateAngularVelocityInMultiBodyResolution);
  r.Field("useBroadPhase", w.useBroadPhase);
  r.Field("useForceResolution", w.useForceResolution);
  r.Field("useImprovedMultiBodyResolution", w.useImprovedMultiBodyResolution);
  r.Field("worldConstants", w.worldConstants);
}

void ReadFields(engine::FieldReader& r, MotionParams& m) {
  Vector(r, "velocity", m.velocity);
  Vector(r, "angularVelocity", m.angularVelocity);
}

void ReadFields(engine::FieldReader& r, PhysicsBody& b) {
  Shared(r, "physicsDefinitions", b.physicsDefinitions);
  r.Field("tag", b.tag);
  r.Field("type", b.type,
          {{"StaticBody", PhysicsBodyType::StaticBody}, {"DynamicBody", PhysicsBodyType::DynamicBody}});
  r.Field("myMotion", b.myMotion);
}

void ReadFields(engine::FieldReader& r, SphereShape& s) {
  r.Field("isActive", s.isActive);
  r.Field("isTrigger", s.isTrigger);
  Number(r, "mass", s.mass, Range::AboveZero);
  Vector(r, "position", s.position);
  // The radius is the one field a sphere must give; the checks on mass and position run only when
  // those fields are present.
  if (r.Has("radius")) {
    r.Field("radius", s.radius);
    // A radius of exactly the limit is refused as well. The message spells the limit out as text,
    // so it has to change together with kMinSphereRadius.
    if (!std::isfinite(s.radius) || !(s.radius > kMinSphereRadius)) {
      r.FieldError("radius", "must be a finite number above 1e-05 m, got " + Text(s.radius));
    }
  } else {
    r.Error("a sphere needs a \"radius\"");
  }
}

void ReadFields(engine::FieldReader& r, LineShape& l) {
  r.Field("isActive", l.isActive);
  r.Field("isTrigger", l.isTrigger);
  // Zero is accepted here, unlike for a sphere's mass.
  Number(r, "mass", l.mass, Range::AtLeastZero);
  Vector(r, "normal", l.normal);
  Vector(r, "point1", l.point1);
  Vector(r, "point2", l.point2);
  r.Field("usesNormal", l.usesNormal);
  // Only x and z count. A segment from (0, 0, 0) to (0, 1, 0) gives dx = dz = 0, so len = 0 and it
  // is refused despite its height. The test also covers points the scene left out, using the
  // values already in l.
  const float dx = l.point2.x - l.point1.x;
  const float dz = l.point2.z - l.point1.z;
  const float len = std::sqrt(dx * dx + dz * dz);
  // A non-finite point that was read has its own error by now, so the length is judged only
  // between finite points.
  if (Finite(l.point1) && Finite(l.point2) && !(len > kMinSegmentLength)) {
    r.Error("the segment from point1 to point2 has zero length on the table plane");
  }
}

}  // namespace VQPhysics

namespace VQPhysics {
namespace {

// Returns an empty string for a usable segment. Finiteness comes first because a NaN length also
// fails the comparison below and would be described as zero length.
std::string SegmentProblem(const LineShape& l) {
  if (!Finite(l.point1) || !Finite(l.point2) || !Finite(l.normal))
    return "a segment holds a non-finite point or normal";
  const float dx = l.point2.x - l.point1.x;
  const float dz = l.point2.z - l.point1.z;
  if (!(std::sqrt(dx * dx + dz * dz) > kMinSegmentLength))
    return "a segment has zero length on the table plane";
  return {};
}

// A float added to the material record is covered only once it is added to this list as well.
bool Finite(const PhysicsBodyDefinition& d) {
  const float values[] = {d.coefficientOfRestitutionPriority,
                          d.dynamicFrictionCoefficient,
                          d.dynamicFrictionPriority,
                          d.heightOffsetRadiusFactor,
                          d.maxFractionOfOriginallyDirectedSpinLeft,
                          d.restitutionCoefficient,
                          d.rollingFrictionCoefficient,
                          d.rotationAroundYAxisDragDeceleration};
  for (float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return Finite(d.frictionCoefficients);
}

}  // namespace

std::string ObjectPath(const engine::GameObject& go) {
  std::string path = go.name();
  // Each parent's name goes in front: "Head" becomes "Cushions/Head", then "Table/Cushions/Head".
  // A root object yields just its own name.
  for (const engine::GameObject* p = go.parent(); p != nullptr; p = p->parent())
    path = p->name() + "/" + path;
  return path;
}

// Checks run in the order shape, placement, motion, material, and the first failure is returned. A
// shape of a type not named here gets no checks of its own.
std::string DescribeInvalidBody(const PhysicsBody& body) {
  const Shape* shape = body.shape.get();
  if (shape == nullptr) return "the body has no shape";
  // The sphere limits repeat those of the reader because values set from code never pass through
  // it; keep the two in step.
  if (const auto* sphere = dynamic_cast<const SphereShape*>(shape)) {
    if (!std::isfinite(sphere->radius) || !(sphere->radius > kMinSphereRadius)) {
      return "the sphere's radius must be a finite number above 1e-05 m, is " + Text(sphere->radius);
    }
    if (!std::isfinite(sphere->mass) || !(sphere->mass > 0.0f)) {
      return "the sphere's mass must be a finite number above 0, is " + Text(sphere->mass);
    }
    if (!Finite(sphere->position)) return "the sphere's position holds a non-finite number";
  } else if (const auto* chain = dynamic_cast<const CompositeLineShape*>(shape)) {
    for (const auto& segment : chain->lineShapes) {
      if (!segment) return "a chain holds a missing segment";
      std::string problem = SegmentProblem(*segment);
      if (!problem.empty()) return problem;
    }
  } else if (const auto* line = dynamic_cast<const LineShape*>(shape)) {
    std::string problem = SegmentProblem(*line);
    if (!problem.empty()) return problem;
  }
  const Transform& t = body.currentTransform;
  if (!Finite(t.position) || !std::isfinite(t.rotation.x) || !std::isfinite(t.rotation.y) ||
      !std::isfinite(t.rotation.z) || !std::isfinite(t.rotation.w)) {
    return "the placement holds a non-finite number";
  }
  if (!Finite(body.myMotion.velocity) || !Finite(body.myMotion.angularVelocity)) {
    return "the motion holds a non-finite number";
  }
  // A body may have no material record; null is skipped, not reported.
  if (body.physicsDefinitions && !Finite(*body.physicsDefinitions))
    return "the material holds a non-finite number";
  return {};
}

}  // namespace VQPhysics
