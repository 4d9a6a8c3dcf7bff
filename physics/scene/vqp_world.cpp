/*
 * Walks the scene tree below its object, turns body components and bare colliders into registered
 * bodies, and advances the simulation. A build first empties the registry, the owned static bodies
 * and the source list, and a failed build empties them again, so nothing half-built stays. Time
 * enters through the engine callbacks, which step directly, or through the two fixed-rate calls,
 * which share the accumulator currentTime_ and so see each other's leftovers.
 */
#include "physics/scene/vqp_world.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/base/debug.h"
#include "engine/field_reader.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "physics/collision_detection.h"
#include "physics/scene/scene_fields.h"
#include "physics/scene/vqp_body.h"
#include "physics/scene/vqp_composite_line_collider.h"
#include "physics/scene/vqp_shape.h"

namespace VQPhysics {
// Unlike the public build, which rethrows, this keeps a std::exception from leaving the call: its
// text goes to buildError_ and the log, and the world stays empty.
void VQPWorld::Awake() {
  if (!startSymOnAwake) return;
  buildError_.clear();
  try {
    physicWorld.ClearAllBodies();
    ownedBodies_.clear();
    sources_.clear();
    InitializeWorldFromChildren(transform());
  } catch (const std::exception& e) {
    physicWorld.ClearAllBodies();
    ownedBodies_.clear();
    sources_.clear();
    buildError_ = e.what();
    engine::Debug::LogError(buildError_);
  }
}

void VQPWorld::FixedUpdate() {
  if (updateMode == UpdateMode::FixedStepUpdate) KXUpdate(engine::Time::fixedDeltaTime());
}

void VQPWorld::Update() {
  if (updateMode == UpdateMode::FrameUpdate) KXUpdate(engine::Time::deltaTime());
}

void VQPWorld::InitializeWorldFromChildren() {
  // The registry goes first, as it refers to bodies that clearing ownedBodies_ destroys.
  physicWorld.ClearAllBodies();
  ownedBodies_.clear();
  sources_.clear();
  try {
    InitializeWorldFromChildren(transform());
  } catch (...) {
    physicWorld.ClearAllBodies();
    ownedBodies_.clear();
    sources_.clear();
    throw;
  }
}

void VQPWorld::InitializeWorldFromChildren(engine::Transform& t) {
  for (std::size_t i = 0; i < t.childCount(); ++i) {
    engine::Transform& child = t.GetChild(i);
    // An inactive child is passed over with its whole subtree, since only
    // InitializeWorldFromTransform descends further.
    if (!child.gameObject().activeSelf()) continue;
    InitializeWorldFromTransform(child);
  }
}

void VQPWorld::InitializeWorldFromTransform(engine::Transform& t) {
  engine::GameObject& go = t.gameObject();
  VQPBody* bodyComponent = go.GetComponent<VQPBody>();
  VQPShape* collider = go.GetComponent<VQPShape>();

  PhysicsBody* body = nullptr;
  std::unique_ptr<PhysicsBody> made;
  if (bodyComponent != nullptr) {
    // A body component takes precedence over a bare collider. If it yields null, nothing is
    // registered, but the children are still walked.
    body = bodyComponent->GetBodyWithShape();
  } else if (collider != nullptr) {
    std::shared_ptr<Shape> s = collider->shape();
    if (s) {
      made = std::make_unique<PhysicsBody>();
      made->type = PhysicsBodyType::StaticBody;
      made->shape = std::move(s);
      made->tag = go.tag();
      made->physicsDefinitions = defaultBodyDefinitions;
      body = made.get();
    } else {
      // A bare collider of the base kind has no shape to simulate.
      engine::Debug::LogError(go.name() + " has not got any shape");
    }
  }

  if (body != nullptr) {
    const engine::Transform* positionSource = &t;
    const engine::Transform* rotationSource = &t;
    if (bodyComponent != nullptr && bodyComponent->positionUpdateTransform != nullptr) {
      positionSource = bodyComponent->positionUpdateTransform;
    }
    if (bodyComponent != nullptr && bodyComponent->rotationUpdateTransform != nullptr) {
      rotationSource = bodyComponent->rotationUpdateTransform;
    }
    // The placement is set before the check, so that a non-finite one is refused too.
    body->SetEngineTransform(positionSource, rotationSource);
    const std::string problem = DescribeInvalidBody(*body);
    if (!problem.empty()) {
      throw InvalidSceneBodyError("VQPWorld: scene object '" + ObjectPath(go) + "': " + problem);
    }
    try {
      physicWorld.AddPhysicsBody(body);
    } catch (const InvalidPhysicsBodyError& e) {
      throw InvalidSceneBodyError("VQPWorld: scene object '" + ObjectPath(go) + "': " + e.what());
    }
    // Recorded after AddPhysicsBody has accepted the body, so a refused one gets no entry. Moving
    // `made` afterwards passes on ownership without changing the body's address, so this pointer
    // stays valid.
    sources_.push_back(BodySource{body, &go});
    if (made) ownedBodies_.push_back(std::move(made));
  }

  // The cast of a null collider is null, so objects without a collider are descended into as well.
  if (dynamic_cast<VQPCompositeLineCollider*>(collider) == nullptr) InitializeWorldFromChildren(t);
}

engine::GameObject* VQPWorld::SourceObject(const PhysicsBody* body) const {
  for (const BodySource& s : sources_) {
    if (s.body == body) return s.object;
  }
  return nullptr;
}

void VQPWorld::KXUpdate(float deltaTime) {
  // The counters are shared between worlds, so they are cleared to keep the logged line to this
  // one step.
  if (printCollisionStats) CollisionDetection::stats.Clear();
  physicWorld.Step(deltaTime);
  if (printCollisionStats) {
    const CollisionStats& s = CollisionDetection::stats;
    std::string line = "BallBall - aabb=" + std::to_string(s.ballBallAABBFail) +
                       ",check=" + std::to_string(s.ballBallCheck) + " ";
    line += "BallLine - aabb=" + std::to_string(s.ballLineAABBFail) +
            ",check=" + std::to_string(s.ballLineCheck) + " - ";
    line += "Sweep(items:" + std::to_string(s.sweepItems) + " checks:" + std::to_string(s.sweepChecks) + " ";
    line += "potential:" + std::to_string(s.sweepPotentialCollisions) +
            " sortIter:" + std::to_string(s.sortIterations) + ")";
    engine::Debug::Log(line);
  }
}

// floor(currentTime / step) as a 32-bit integer (a quotient outside the integer range, or not a
// number, counts as the smallest integer), then at least 1.
std::int32_t VQPWorld::CountOfSteps(float step) const {
  const float q = std::floor(currentTime_ / step);
  std::int32_t n = std::numeric_limits<std::int32_t>::min();
  // Converting a float outside the integer's range is undefined in C++, hence the test first. The
  // upper bound is exclusive because 2147483648 is one more than the largest 32-bit integer; NaN
  // fails both comparisons.
  if (q >= -2147483648.0f && q < 2147483648.0f) n = static_cast<std::int32_t>(q);
  return n <= 1 ? 1 : n;
}

// Below one step the time is only accumulated. At 10 steps per second, 0.25 s accumulated runs
// floor(2.5) = 2 steps, leaves about 0.05 s for the next call and returns about 0.5.
float VQPWorld::UpdateWithTimestep(float deltaTime) {
  float step = 1.0f / kxUpdateNumberPerSec;
  currentTime_ = currentTime_ + deltaTime;
  if (currentTime_ < step) return currentTime_ / step;
  const std::int32_t count = CountOfSteps(step);
  for (std::int32_t i = 0; i < count; ++i) KXUpdate(1.0f / kxUpdateNumberPerSec);
  step = 1.0f / kxUpdateNumberPerSec;
  currentTime_ = currentTime_ - step * static_cast<float>(count);
  return currentTime_ / step;
}

float VQPWorld::UpdateWithIntegrateTimestep(float deltaTime, float integrateTime, float symDeltaTime) {
  currentTime_ = currentTime_ + deltaTime;
  if (currentTime_ < integrateTime) return currentTime_ / integrateTime;
  const std::int32_t count = CountOfSteps(integrateTime);
  // Each pass is one resumption, not one whole window, so a window of symDeltaTime is spread over
  // several integrateTime periods.
  for (std::int32_t i = 0; i < count; ++i) UpdateWorldEnumerator(integrateTime, symDeltaTime);
  currentTime_ = currentTime_ - static_cast<float>(count) * integrateTime;
  return currentTime_ / integrateTime;
}

void VQPWorld::UpdateWorldEnumerator(float integrateTime, float symDeltaTime) {
  // The arguments matter only when a window starts; a running one keeps those it began with. The
  // call that finds it finished just drops it, and the next call starts another.
  if (!worldEnumerator) {
    worldEnumerator.emplace(physicWorld.EnumStep(symDeltaTime, integrateTime, 0.0f));
    return;
  }
  if (!worldEnumerator->MoveNext()) worldEnumerator.reset();
}

void VQPWorld::ClearWorldEnumerator() {
  worldEnumerator.reset();
}

void VQPWorld::ReadFields(engine::FieldReader& reader) {
  ReadNamingObject(reader, gameObject(), [&] { ReadOwnFields(reader); });
}

void VQPWorld::ReadOwnFields(engine::FieldReader& reader) {
  if (reader.Has("defaultBodyDefinitions")) {
    if (!defaultBodyDefinitions) defaultBodyDefinitions = std::make_shared<PhysicsBodyDefinition>();
    reader.Field("defaultBodyDefinitions", *defaultBodyDefinitions);
  }
  if (reader.Has("kxUpdateNumberPerSec")) {
    reader.Field("kxUpdateNumberPerSec", kxUpdateNumberPerSec);
    // The rate is a divisor: 0 would give an infinite step that no accumulated time reaches, and a
    // negative rate would step by negative time. NaN and infinity fail isfinite.
    if (!std::isfinite(kxUpdateNumberPerSec) || !(kxUpdateNumberPerSec > 0.0f)) {
      reader.FieldError("kxUpdateNumberPerSec", "must be a finite number above 0");
    }
  }
  reader.Field("printCollisionStats", printCollisionStats);
  reader.Field("startSymOnAwake", startSymOnAwake);
  reader.Field("updateMode", updateMode,
               {{"FixedStepUpdate", UpdateMode::FixedStepUpdate},
                {"FrameUpdate", UpdateMode::FrameUpdate},
                {"KXUpdate", UpdateMode::KXUpdate},
                {"None", UpdateMode::None},
                {"MatchUpdate", UpdateMode::MatchUpdate}});
  reader.Field("physicWorld", physicWorld);
}

}  // namespace VQPhysics
