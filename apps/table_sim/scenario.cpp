/*
 * Turns the text of a scenario document into a ready Scenario, or throws a ScenarioError that
 * names the JSON path at fault. LoadScenario parses the text into a JsonNode tree and walks its
 * sections in dependency order: materials, then the world, then bodies, then operations, because
 * the later sections look up names that the earlier ones stored. Each JSON object is read through
 * an ObjectReader, which records the keys asked for; its Finish() must come after the last read,
 * since it refuses the keys nobody asked for. Bodies are registered with the physics world while
 * loading, but no operation is run here.
 */
#include "apps/table_sim/scenario.h"

#include <charconv>
#include <limits>
#include <set>
#include <system_error>

#include "apps/table_sim/json_tree.h"
#include "physics/composite_line_shape.h"
#include "physics/line_shape.h"
#include "physics/sphere_shape.h"

namespace table_sim {

namespace {

using VQPhysics::PhysicsBodyDefinition;

// Guards the fields of JsonNode that mean something for one kind only: callers run it before they
// use text, items, members or boolean. A mismatch throws with both the wanted and the found kind
// in the message.
const char* Expect(const JsonNode& n, JsonNode::Kind kind, const std::string& path, const char* what) {
  if (n.kind != kind) throw ScenarioError(path, std::string("expected ") + what + ", found " + n.KindName());
  return what;
}

// Accepts a JSON number, or one of three exact strings for values JSON cannot write as numbers.
// These are the same spellings TraceWriter::Float produces, so a value copied from a trace can be
// pasted into a scenario. Other spellings such as "nan" are refused.
float ReadFloat(const JsonNode& n, const std::string& path) {
  if (n.kind == JsonNode::Kind::String) {
    if (n.text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (n.text == "Infinity") return std::numeric_limits<float>::infinity();
    if (n.text == "-Infinity") return -std::numeric_limits<float>::infinity();
    throw ScenarioError(path, "expected a number, found the string \"" + n.text + "\"");
  }
  Expect(n, JsonNode::Kind::Number, path, "a number");
  float value = 0.0f;
  const char* first = n.text.data();
  const char* last = first + n.text.size();
  // Converts the original text straight to float. Going through a double first would round twice
  // and could land on a neighbouring float. A value such as 1e39, above the float maximum of about
  // 3.4e38, is reported as out of range rather than becoming infinity.
  auto r = std::from_chars(first, last, value);
  if (r.ec == std::errc::result_out_of_range)
    throw ScenarioError(path, n.text + " is outside the range of a 32-bit float");
  // The whole text must be consumed; stopping early would silently accept a partial number.
  if (r.ec != std::errc() || r.ptr != last)
    throw ScenarioError(path, "cannot read " + n.text + " as a number");
  return value;
}

// Reads a whole number within lo .. hi, both ends included. The decision rests on how the number
// is written, not on its value: 3 is accepted, while 3.0 and 3e0 are refused because their integer
// flag is not set.
std::int64_t ReadInteger(const JsonNode& n, const std::string& path, std::int64_t lo, std::int64_t hi) {
  Expect(n, JsonNode::Kind::Number, path, "an integer");
  if (!n.integer) throw ScenarioError(path, "expected an integer, found " + n.text);
  std::int64_t value = 0;
  const char* first = n.text.data();
  const char* last = first + n.text.size();
  auto r = std::from_chars(first, last, value);
  // A number too large for 64 bits fails in from_chars and gets the same message as one that
  // merely misses the bounds, so value is compared only after a successful conversion.
  if (r.ec != std::errc() || r.ptr != last || value < lo || value > hi) {
    throw ScenarioError(path, n.text + " is outside " + std::to_string(lo) + " .. " + std::to_string(hi));
  }
  return value;
}

// An object whose keys are checked: every key read is marked, Finish() refuses the others.
class ObjectReader {
 public:
  // Keeps a reference to the node, so the parsed tree must outlive the reader. The check uses
  // path_ because the path parameter has already been moved from.
  ObjectReader(const JsonNode& node, std::string path) : node_(node), path_(std::move(path)) {
    Expect(node, JsonNode::Kind::Object, path_, "an object");
  }

  std::string Path(const std::string& key) const { return path_ + "." + key; }
  const std::string& path() const { return path_; }

  // Marks the key as known even when it is absent, and returns null in that case. A key present
  // with the JSON value null is not absent: it yields a node of kind Null, which the typed readers
  // then refuse.
  const JsonNode* Find(const std::string& key) {
    used_.insert(key);
    for (const auto& m : node_.members) {
      if (m.first == key) return &m.second;
    }
    return nullptr;
  }
  const JsonNode& Require(const std::string& key) {
    const JsonNode* n = Find(key);
    if (n == nullptr) throw ScenarioError(Path(key), "missing");
    return *n;
  }

  // The readers below come in two forms. With only a key, the value is required and a missing one
  // throws; with a target, the key is optional and a missing one leaves the target untouched, so
  // the default already stored there stands.
  float Float(const std::string& key) { return ReadFloat(Require(key), Path(key)); }
  void Float(const std::string& key, float& target) {
    if (const JsonNode* n = Find(key)) target = ReadFloat(*n, Path(key));
  }
  void Bool(const std::string& key, bool& target) {
    if (const JsonNode* n = Find(key)) {
      Expect(*n, JsonNode::Kind::Bool, Path(key), "a boolean");
      target = n->boolean;
    }
  }
  bool Bool(const std::string& key) {
    const JsonNode& n = Require(key);
    Expect(n, JsonNode::Kind::Bool, Path(key), "a boolean");
    return n.boolean;
  }
  void Int32(const std::string& key, std::int32_t& target) {
    if (const JsonNode* n = Find(key)) {
      // The cast cannot lose anything, because ReadInteger has already confined the value to the
      // 32-bit range.
      target = static_cast<std::int32_t>(ReadInteger(*n, Path(key), std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
    }
  }
  std::string String(const std::string& key) {
    const JsonNode& n = Require(key);
    Expect(n, JsonNode::Kind::String, Path(key), "a string");
    return n.text;
  }
  void String(const std::string& key, std::string& target) {
    if (const JsonNode* n = Find(key)) {
      Expect(*n, JsonNode::Kind::String, Path(key), "a string");
      target = n->text;
    }
  }
  engine::Vector3 Vec(const std::string& key) { return ReadVector(Require(key), Path(key)); }
  void Vec(const std::string& key, engine::Vector3& target) {
    if (const JsonNode* n = Find(key)) target = ReadVector(*n, Path(key));
  }
  // Passes the four numbers on in document order and as written, without normalising them.
  void Quat(const std::string& key, engine::Quaternion& target) {
    if (const JsonNode* n = Find(key)) {
      float v[4];
      ReadFloats(*n, Path(key), v, 4);
      target = engine::Quaternion{v[0], v[1], v[2], v[3]};
    }
  }

  // Reports the first key that no reader asked for. Call it once all reads are done: a key read
  // later would still count as unknown, and a reader that is never finished lets typos through.
  void Finish() const {
    for (const auto& m : node_.members) {
      if (used_.count(m.first) == 0) throw ScenarioError(Path(m.first), "unknown key");
    }
  }

  // Requires exactly count elements, so out must have room for that many. The element index goes
  // into the path, so a bad second component of a position is reported as
  // "$.bodies[0].position[1]".
  static void ReadFloats(const JsonNode& n, const std::string& path, float* out, std::size_t count) {
    Expect(n, JsonNode::Kind::Array, path, "an array");
    if (n.items.size() != count) {
      throw ScenarioError(
          path, "expected " + std::to_string(count) + " numbers, found " + std::to_string(n.items.size()));
    }
    for (std::size_t i = 0; i < count; ++i)
      out[i] = ReadFloat(n.items[i], path + "[" + std::to_string(i) + "]");
  }
  static engine::Vector3 ReadVector(const JsonNode& n, const std::string& path) {
    float v[3];
    ReadFloats(n, path, v, 3);
    return engine::Vector3{v[0], v[1], v[2]};
  }

 private:
  const JsonNode& node_;
  std::string path_;
  std::set<std::string> used_;
};

// All keys are optional and keep the defaults of PhysicsBodyDefinition. It finishes the reader
// itself, so a caller cannot read further keys from the same object afterwards.
void ReadDefinition(ObjectReader& r, PhysicsBodyDefinition& d) {
  r.Bool("applyThrow", d.applyThrow);
  r.Float("coefficientOfRestitutionPriority", d.coefficientOfRestitutionPriority);
  r.Float("dynamicFrictionCoefficient", d.dynamicFrictionCoefficient);
  r.Float("dynamicFrictionPriority", d.dynamicFrictionPriority);
  r.Vec("frictionCoefficients", d.frictionCoefficients);
  r.Float("heightOffsetRadiusFactor", d.heightOffsetRadiusFactor);
  r.Float("maxFractionOfOriginallyDirectedSpinLeft", d.maxFractionOfOriginallyDirectedSpinLeft);
  r.Int32("radiusFractionAboveCentreOfCollisionPriority", d.radiusFractionAboveCentreOfCollisionPriority);
  r.Float("restitutionCoefficient", d.restitutionCoefficient);
  r.Float("rollingFrictionCoefficient", d.rollingFrictionCoefficient);
  r.Float("rotationAroundYAxisDragDeceleration", d.rotationAroundYAxisDragDeceleration);
  r.Bool("shouldRollAlongMotionAfterCollision", d.shouldRollAlongMotionAfterCollision);
  r.Bool("useHeightOffsetInCollision", d.useHeightOffsetInCollision);
  r.Bool("useVelocityFriction", d.useVelocityFriction);
  r.Finish();
}

// Reads the keys common to the shape kinds and leaves the reader unfinished, because the caller
// still has keys of its own to read.
void ReadShapeBase(ObjectReader& r, VQPhysics::Shape& s) {
  r.Bool("isActive", s.isActive);
  r.Bool("isTrigger", s.isTrigger);
  r.Float("mass", s.mass);
}

// Serves both a standalone line and a segment of a composite. The caller must have read "kind"
// already and must call Finish() afterwards; otherwise "kind" would be refused as unknown, or
// stray keys would pass.
std::shared_ptr<VQPhysics::LineShape> ReadLine(ObjectReader& r) {
  auto line = std::make_shared<VQPhysics::LineShape>();
  ReadShapeBase(r, *line);
  r.Vec("normal", line->normal);
  r.Vec("point1", line->point1);
  r.Vec("point2", line->point2);
  r.Bool("usesNormal", line->usesNormal);
  return line;
}

// The kind decides which other keys are legal: only the matching branch asks for its keys, so a
// "radius" on a LineShape ends in Finish() as an unknown key.
std::shared_ptr<VQPhysics::Shape> ReadShape(const JsonNode& node, const std::string& path) {
  ObjectReader r(node, path);
  std::string kind = r.String("kind");
  std::shared_ptr<VQPhysics::Shape> shape;
  if (kind == "SphereShape") {
    auto sphere = std::make_shared<VQPhysics::SphereShape>();
    ReadShapeBase(r, *sphere);
    r.Vec("position", sphere->position);
    r.Float("radius", sphere->radius);
    shape = sphere;
  } else if (kind == "LineShape") {
    shape = ReadLine(r);
  } else if (kind == "CompositeLineShape") {
    auto chain = std::make_shared<VQPhysics::CompositeLineShape>();
    ReadShapeBase(r, *chain);
    // The list itself is required for a composite, though an empty array is accepted here.
    // Segments keep their document order.
    const JsonNode& list = r.Require("lineShapes");
    Expect(list, JsonNode::Kind::Array, r.Path("lineShapes"), "an array");
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      ObjectReader seg(list.items[i], r.Path("lineShapes") + "[" + std::to_string(i) + "]");
      // A segment may leave out its kind, since only one is possible; when given, it must say so.
      std::string segKind = "LineShape";
      seg.String("kind", segKind);
      if (segKind != "LineShape") throw ScenarioError(seg.Path("kind"), "a segment is a \"LineShape\"");
      chain->lineShapes.push_back(ReadLine(seg));
      seg.Finish();
    }
    shape = chain;
  } else {
    throw ScenarioError(r.Path("kind"),
                        "unknown shape kind \"" + kind + "\" (SphereShape, LineShape, CompositeLineShape)");
  }
  r.Finish();
  return shape;
}

// Overwrites only the settings the document names; the others stay as the PhysicsWorld constructor
// set them. The materials must be loaded before this runs, because the floor may refer to one by
// name.
void ReadWorld(const JsonNode& node, VQPhysics::PhysicsWorld& w, Scenario& sc) {
  ObjectReader r(node, "$.world");
  r.Float("breakStiffnessPower", w.breakStiffnessPower);
  r.Bool("exitOnFirstChanceInForceResolution", w.exitOnFirstChanceInForceResolution);
  r.Int32("maxCollisionSubsteps", w.maxCollisionSubsteps);
  r.Float("minDistanceForContact", w.minDistanceForContact);
  r.Int32("resolverVersion", w.resolverVersion);
  r.Int32("totalStepsInForceResolution", w.totalStepsInForceResolution);
  r.Bool("updateAngularVelocityInMultiBodyResolution", w.updateAngularVelocityInMultiBodyResolution);
  r.Bool("useBroadPhase", w.useBroadPhase);
  r.Bool("useForceResolution", w.useForceResolution);
  r.Bool("useImprovedMultiBodyResolution", w.useImprovedMultiBodyResolution);
  if (const JsonNode* c = r.Find("worldConstants")) {
    ObjectReader cr(*c, r.Path("worldConstants"));
    cr.Float("airDensity", w.worldConstants.airDensity);
    cr.Vec("gravity", w.worldConstants.gravity);
    if (const JsonNode* f = cr.Find("floorPhysicsDefinitions")) {
      std::string fpath = cr.Path("floorPhysicsDefinitions");
      // The floor takes either a material name or an inline definition. A name shares the very
      // object that bodies of that material use, while an inline object creates a definition
      // belonging to the floor alone.
      if (f->kind == JsonNode::Kind::String) {
        auto it = sc.materials.find(f->text);
        if (it == sc.materials.end()) throw ScenarioError(fpath, "unknown material \"" + f->text + "\"");
        w.worldConstants.floorPhysicsDefinitions = it->second;
      } else {
        ObjectReader fr(*f, fpath);
        auto floor = std::make_shared<PhysicsBodyDefinition>();
        ReadDefinition(fr, *floor);
        w.worldConstants.floorPhysicsDefinitions = floor;
      }
    }
    cr.Finish();
  }
  r.Finish();
}

// Relies on names and bodies growing in step, so that one index serves both. The pointer returned
// is not owning: Scenario::bodies keeps the body alive.
VQPhysics::PhysicsBody* FindBody(Scenario& sc, const JsonNode& n, const std::string& path) {
  Expect(n, JsonNode::Kind::String, path, "a body name");
  for (std::size_t i = 0; i < sc.names.size(); ++i) {
    if (sc.names[i] == n.text) return sc.bodies[i].get();
  }
  throw ScenarioError(path, "unknown body \"" + n.text + "\"");
}

// Returns the shared definition itself, not a copy, so the bodies and casts that name one material
// all point to one object.
std::shared_ptr<PhysicsBodyDefinition> FindMaterial(Scenario& sc, const JsonNode& n,
                                                    const std::string& path) {
  Expect(n, JsonNode::Kind::String, path, "a material name");
  auto it = sc.materials.find(n.text);
  if (it == sc.materials.end()) throw ScenarioError(path, "unknown material \"" + n.text + "\"");
  return it->second;
}

// Builds each body completely before handing it to the world, and appends it to the scenario only
// once the world has accepted it.
void ReadBodies(const JsonNode& node, Scenario& sc) {
  Expect(node, JsonNode::Kind::Array, "$.bodies", "an array");
  for (std::size_t i = 0; i < node.items.size(); ++i) {
    std::string path = "$.bodies[" + std::to_string(i) + "]";
    ObjectReader r(node.items[i], path);
    auto body = std::make_unique<VQPhysics::PhysicsBody>();
    std::string name = r.String("name");
    // Names must be unique because operations and trace lines identify a body by name alone;
    // FindBody would only ever reach the first of two.
    for (const std::string& other : sc.names) {
      if (other == name) throw ScenarioError(r.Path("name"), "a second body named \"" + name + "\"");
    }
    std::string type = r.String("type");
    if (type == "StaticBody") {
      body->type = VQPhysics::PhysicsBodyType::StaticBody;
    } else if (type == "DynamicBody") {
      body->type = VQPhysics::PhysicsBodyType::DynamicBody;
    } else {
      throw ScenarioError(r.Path("type"), "unknown body type \"" + type + "\" (StaticBody, DynamicBody)");
    }
    body->physicsDefinitions = FindMaterial(sc, r.Require("material"), r.Path("material"));
    r.String("tag", body->tag);
    r.Int32("ID", body->ID);
    body->shape = ReadShape(r.Require("shape"), r.Path("shape"));
    r.Vec("position", body->currentTransform.position);
    r.Quat("rotation", body->currentTransform.rotation);
    r.Vec("velocity", body->myMotion.velocity);
    r.Vec("angularVelocity", body->myMotion.angularVelocity);
    r.Finish();
    // An engine refusal is a fault of the input, so it is rethrown as a ScenarioError with the
    // path of the body. main then reports it as bad input rather than as a failed run.
    try {
      sc.world->AddPhysicsBody(body.get());
    } catch (const VQPhysics::InvalidPhysicsBodyError& e) {
      throw ScenarioError(path, std::string("the engine refuses this body: ") + e.what());
    }
    // Both lists are extended together, which keeps their indexes matched. Moving the unique_ptr
    // leaves the body at its address, so the pointer just given to the world remains valid.
    sc.names.push_back(name);
    sc.bodies.push_back(std::move(body));
  }
}

// Fills only the fields its kind uses; the rest keep the defaults from Operation. Body and
// material names are resolved to pointers now, so an unknown name stops the load before any
// operation runs.
Operation ReadOperation(const JsonNode& node, const std::string& path, Scenario& sc) {
  ObjectReader r(node, path);
  Operation op;
  std::string kind = r.String("op");
  if (kind == "Step") {
    op.kind = Operation::Kind::Step;
    // The name points to a string literal and not into kind, which is a local string that ends
    // with this call.
    op.name = "Step";
    op.deltaTime = r.Float("deltaTime");
    // Zero is allowed and makes an operation that does nothing; without the key the step runs
    // once.
    if (const JsonNode* n = r.Find("repeat")) op.repeat = ReadInteger(*n, r.Path("repeat"), 0, 100000000);
  } else if (kind == "StepWindow" || kind == "EnumStep") {
    op.kind = kind == "StepWindow" ? Operation::Kind::StepWindow : Operation::Kind::EnumStep;
    op.name = kind == "StepWindow" ? "StepWindow" : "EnumStep";
    op.timeToSym = r.Float("timeToSym");
    op.step = r.Float("step");
    op.currentTime = r.Float("currentTime");
  } else if (kind == "SphereCastAll") {
    op.kind = Operation::Kind::SphereCastAll;
    op.name = "SphereCastAll";
    // The ray is an object of its own, so it gets its own reader and its own check for unknown
    // keys.
    ObjectReader ray(r.Require("ray"), r.Path("ray"));
    op.ray.origin = ray.Vec("origin");
    op.ray.direction = ray.Vec("direction");
    ray.Finish();
    op.radius = r.Float("radius");
    op.mass = r.Float("mass");
    op.maxDistance = r.Float("maxDistance");
    op.definitions = FindMaterial(sc, r.Require("definitions"), r.Path("definitions"));
    r.Vec("angVel", op.angVel);
  } else if (kind == "ApplyForce") {
    op.kind = Operation::Kind::ApplyForce;
    op.name = "ApplyForce";
    op.body = FindBody(sc, r.Require("body"), r.Path("body"));
    op.force = r.Vec("force");
    op.radiusVectGlobal = r.Vec("radiusVectGlobal");
    op.time = r.Float("time");
    // The multipliers are optional and stay at 1 when left out.
    r.Float("torqueMultiplierXZ", op.torqueMultiplierXZ);
    r.Float("torqueMultiplierY", op.torqueMultiplierY);
    r.Float("topspinForceMultiplier", op.topspinForceMultiplier);
    r.Float("backspinForceMultiplier", op.backspinForceMultiplier);
    r.Float("topspinLinearAccelerationMultiplier", op.topspinLinearAccelerationMultiplier);
    r.Float("backspinLinearAccelerationMultiplier", op.backspinLinearAccelerationMultiplier);
    r.Float("minLinearAccelerationMultiplier", op.minLinearAccelerationMultiplier);
  } else if (kind == "Strike") {
    op.kind = Operation::Kind::Strike;
    op.name = "Strike";
    op.body = FindBody(sc, r.Require("body"), r.Path("body"));
    op.pointingDirection = r.Vec("pointingDirection");
    op.speed = r.Float("speed");
    r.Vec("spinSetting", op.spinSetting);
  } else if (kind == "Cancel") {
    op.kind = Operation::Kind::Cancel;
    op.name = "Cancel";
    op.value = r.Bool("value");
  } else {
    throw ScenarioError(r.Path("op"),
                        "unknown operation \"" + kind +
                            "\" (Step, StepWindow, EnumStep, SphereCastAll, ApplyForce, Strike, Cancel)");
  }
  r.Finish();
  return op;
}

}  // namespace

// An empty object is a valid scenario: it gives a default world with no bodies and nothing to run.
// The parsed tree lives until the function returns, as the readers' references require.
Scenario LoadScenario(const std::string& text) {
  JsonParseResult parsed = ParseJson(text);
  if (!parsed.ok)
    throw ScenarioError("$",
                        "malformed JSON at byte " + std::to_string(parsed.position) + ": " + parsed.error);
  Scenario sc;
  ObjectReader top(parsed.root, "$");
  if (const JsonNode* m = top.Find("materials")) {
    ObjectReader materials(*m, "$.materials");
    for (const auto& member : m->members) {
      // Material names are free, so each key present is read by its own name. That marks it as
      // used and gives the definition's errors a path such as "$.materials.cloth.applyThrow".
      ObjectReader r(materials.Require(member.first), materials.Path(member.first));
      auto def = std::make_shared<PhysicsBodyDefinition>();
      ReadDefinition(r, *def);
      sc.materials[member.first] = def;
    }
    materials.Finish();
  }
  // The order matters from here on: the world and the bodies look up materials, and operations
  // look up bodies and materials. The order of the keys in the document does not.
  if (const JsonNode* w = top.Find("world")) ReadWorld(*w, *sc.world, sc);
  if (const JsonNode* b = top.Find("bodies")) ReadBodies(*b, sc);
  if (const JsonNode* run = top.Find("run")) {
    Expect(*run, JsonNode::Kind::Array, "$.run", "an array");
    for (std::size_t i = 0; i < run->items.size(); ++i) {
      sc.run.push_back(ReadOperation(run->items[i], "$.run[" + std::to_string(i) + "]", sc));
    }
  }
  // Unknown top-level keys are reported last, so a fault inside a section is the one the user sees
  // first.
  top.Finish();
  return sc;
}

}  // namespace table_sim
