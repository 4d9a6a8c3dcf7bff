/*
 * Formats the state of the physics world and its collision records as single JSON lines, returned
 * as strings without the line break. The line builders append to one string through small field
 * writers, down to Float for numbers and BodyRef for bodies. The only state is the table from body
 * address to name, which must be filled through Name() before the lines that mention those bodies
 * are built.
 */
#include "apps/table_sim/trace_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace table_sim {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, the bytes of a non-ASCII character are negative and would pass the
    // test for control characters below; the unsigned copy prevents that.
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

// Naming the same body again replaces its earlier name.
void TraceWriter::Name(const VQPhysics::PhysicsBody* body, std::string name) {
  names_[body] = std::move(name);
}

// JSON has no literals for NaN and the infinities, so they are written as strings, in the
// spellings ReadFloat accepts.
void TraceWriter::Float(std::string& out, float value) {
  if (std::isnan(value)) {
    out += "\"NaN\"";
    return;
  }
  if (std::isinf(value)) {
    out += value > 0.0f ? "\"Infinity\"" : "\"-Infinity\"";
    return;
  }
  char buf[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same float: 0.1f
  // gives 0.1, not 0.100000001. Equal text therefore means equal values when traces are compared.
  // No terminator is written, hence the append up to r.ptr.
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

void TraceWriter::Vector(std::string& out, engine::Vector3 v) {
  out += '[';
  Float(out, v.x);
  out += ',';
  Float(out, v.y);
  out += ',';
  Float(out, v.z);
  out += ']';
}

void TraceWriter::Rotation(std::string& out, engine::Quaternion q) {
  out += '[';
  Float(out, q.x);
  out += ',';
  Float(out, q.y);
  out += ',';
  Float(out, q.z);
  out += ',';
  Float(out, q.w);
  out += ']';
}

// Looks the address up without dereferencing it, so a null pointer is fine and is written as null,
// like a body without a name.
void TraceWriter::BodyRef(std::string& out, const VQPhysics::PhysicsBody* body) const {
  auto it = names_.find(body);
  out += it == names_.end() ? std::string("null") : JsonString(it->second);
}

namespace {

// "position":[..],"rotation":[..]
void TransformFields(std::string& out, const VQPhysics::Transform& t) {
  // The braces are left to the caller: StepLine puts these fields and the motion fields into one
  // object, while Side wraps each group in its own.
  out += "\"position\":";
  TraceWriter::Vector(out, t.position);
  out += ",\"rotation\":";
  TraceWriter::Rotation(out, t.rotation);
}

// "velocity":[..],"angularVelocity":[..]
void MotionFields(std::string& out, const VQPhysics::MotionParams& m) {
  out += "\"velocity\":";
  TraceWriter::Vector(out, m.velocity);
  out += ",\"angularVelocity\":";
  TraceWriter::Vector(out, m.angularVelocity);
}

}  // namespace

// Bodies appear in the order of the world's own list. A null result leaves the "result" key out;
// main passes one only for EnumStep, where it carries the answer of MoveNext().
std::string TraceWriter::StepLine(const char* op, std::int64_t i, const VQPhysics::PhysicsWorld& world,
                                  const bool* result) const {
  std::string out = "{\"op\":\"";
  out += op;
  out += "\",\"i\":" + std::to_string(i);
  if (result != nullptr) out += std::string(",\"result\":") + (*result ? "true" : "false");
  out += ",\"bodies\":{";
  for (std::int32_t b = 0; b < world.physicsBodies.size; ++b) {
    const VQPhysics::PhysicsBody* body = world.physicsBodies.buffer.data()[b];
    if (b > 0) out += ',';
    BodyRef(out, body);
    out += ":{";
    TransformFields(out, body->currentTransform);
    out += ',';
    MotionFields(out, body->myMotion);
    out += '}';
  }
  out += "}}";
  return out;
}

// Writes one of the two participants: its state at the collision, followed by the motion and
// transform stored as the resolution.
void TraceWriter::Side(std::string& out, const VQPhysics::CollidingBody& s) const {
  out += "{\"body\":";
  BodyRef(out, s.body);
  out += ",\"transformAtCollision\":{";
  TransformFields(out, s.transformAtCollision);
  out += "},\"motionBeforeCollision\":{";
  MotionFields(out, s.motionBeforeCollision);
  out += "},\"motionResolution\":{";
  MotionFields(out, s.motionResolution);
  out += "},\"transformResolution\":{";
  TransformFields(out, s.transformResolution);
  out += "},\"useMassMult\":";
  out += s.useMassMult ? "true" : "false";
  out += ",\"massMult\":";
  Float(out, s.massMult);
  out += '}';
}

// Writes the fields without enclosing braces, so that CollisionLine can put "event" in front of
// them in the same object, while GroupLine and HitsLine wrap each record separately.
void TraceWriter::CollisionFields(std::string& out, const VQPhysics::Collision& c) const {
  out += "\"body1\":";
  Side(out, c.body1);
  out += ",\"body2\":";
  Side(out, c.body2);
  out += ",\"isColliding\":";
  out += c.isColliding ? "true" : "false";
  out += ",\"resolverVersion\":" + std::to_string(c.resolverVersion);
  out += ",\"collisionPoint\":";
  Vector(out, c.collisionPoint);
  out += ",\"timeOfImpact\":";
  Float(out, c.timeOfImpact);
  out += ",\"currentWorldTimeOfImpact\":";
  Float(out, c.currentWorldTimeOfImpact);
  out += ",\"isCanceled\":";
  out += c.isCanceled ? "true" : "false";
}

// The record is written as it stands at the call. main's onCollision handler applies a Cancel
// operation first, so "isCanceled" already shows that choice.
std::string TraceWriter::CollisionLine(const char* event, const VQPhysics::Collision& collision) const {
  std::string out = "{\"event\":\"";
  out += event;
  out += "\",";
  CollisionFields(out, collision);
  out += '}';
  return out;
}

std::string TraceWriter::GroupLine(const VQPhysics::VQBetterList<VQPhysics::Collision>& group) const {
  std::string out = "{\"event\":\"onCollisionGroup\",\"collisionGroup\":[";
  for (std::int32_t i = 0; i < group.size; ++i) {
    if (i > 0) out += ',';
    out += '{';
    CollisionFields(out, group.buffer.data()[i]);
    out += '}';
  }
  out += "]}";
  return out;
}

// Here i numbers the casts of the whole run, not the hits: the third SphereCastAll has i 2. A cast
// that hits nothing still gives a line, with an empty "hits" array.
std::string TraceWriter::HitsLine(std::int64_t i,
                                  const VQPhysics::VQBetterList<VQPhysics::Collision>& hits) const {
  std::string out = "{\"op\":\"SphereCastAll\",\"i\":" + std::to_string(i) + ",\"hits\":[";
  for (std::int32_t h = 0; h < hits.size; ++h) {
    if (h > 0) out += ',';
    out += '{';
    CollisionFields(out, hits.buffer.data()[h]);
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace table_sim
