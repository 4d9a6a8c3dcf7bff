// The world component: owns one PhysicsWorld, builds its registry from the objects below its own
// object (depth first, children in order, so the registry's order is the scene tree's) and steps it
// from the engine's fixed-step or frame calls, or lets its owner drive it at a fixed rate or through
// the long-window stepping. It owns the world and the static bodies it makes from bare colliders
// (all sharing defaultBodyDefinitions); the bodies of VQPBody components belong to those components.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/component.h"
#include "physics/physics_body.h"
#include "physics/physics_body_definition.h"
#include "physics/physics_world.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace VQPhysics {

// A scene object whose physics data cannot be simulated (a shape with a non-finite value, a ball
// without a positive radius and mass, a segment of zero length, a non-finite placement). The
// message names the object by its path in the scene.
class InvalidSceneBodyError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class VQPWorld : public engine::Component {
 public:
  // Who steps the world.
  enum class UpdateMode : std::int32_t {
    FixedStepUpdate = 0,  // each fixed step of the engine: KXUpdate(fixed step length)
    FrameUpdate = 1,      // each frame: KXUpdate(frame duration)
    KXUpdate = 2,         // the owner drives it
    None = 3,             // the owner drives it
    MatchUpdate = 4,      // the owner drives it
  };

  // The one material of every static body made from a bare collider.
  std::shared_ptr<PhysicsBodyDefinition> defaultBodyDefinitions = std::make_shared<PhysicsBodyDefinition>();
  // Rate of UpdateWithTimestep, steps per second.
  float kxUpdateNumberPerSec = 10.0f;
  // Clear the collision counters before each KXUpdate step and log them after it.
  bool printCollisionStats = false;
  // Build the world from the objects below at creation.
  bool startSymOnAwake = false;
  UpdateMode updateMode = UpdateMode::FixedStepUpdate;
  PhysicsWorld physicWorld;
  // The running long-window stepping of UpdateWithIntegrateTimestep, or none.
  std::optional<EnumStepSequence> worldEnumerator;

  // Time accumulated and not yet simulated by the two fixed-rate operations, s.
  float currentTime() const { return currentTime_; }
  // 1 / kxUpdateNumberPerSec, s.
  float kxTimestep() const { return 1.0f / kxUpdateNumberPerSec; }

  // Empties the registry (dropping the static bodies made earlier) and builds it from the objects
  // below this component's object. Throws InvalidSceneBodyError for an object whose physics data
  // cannot be simulated, leaving the registry empty.
  void InitializeWorldFromChildren();
  // Makes or takes the body of one object, registers it, and walks on into the object's children
  // (not those of a composite line collider, whose segments belong to the composite).
  void InitializeWorldFromTransform(engine::Transform& transform);

  // One physicWorld.Step(deltaTime), with the counters line when printCollisionStats is on.
  void KXUpdate(float deltaTime);
  // Fixed-rate stepping at kxUpdateNumberPerSec; returns the fraction of a step left over.
  float UpdateWithTimestep(float deltaTime);
  // Fixed-rate driving of the long-window stepping: one resumption per integrateTime, windows of
  // symDeltaTime; returns the fraction of integrateTime left over.
  float UpdateWithIntegrateTimestep(float deltaTime, float integrateTime, float symDeltaTime);
  void ClearWorldEnumerator();

  // The scene object a registered body was made or taken from by the walk, or null (a body the
  // owner registered itself). For reports and tools; the stepping never reads it.
  engine::GameObject* SourceObject(const PhysicsBody* body) const;

  // The reason the build at creation refused the scene, or "" (the registry is then empty).
  const std::string& buildError() const { return buildError_; }

  // Fields "defaultBodyDefinitions", "kxUpdateNumberPerSec", "printCollisionStats",
  // "startSymOnAwake", "updateMode" (a number or a name) and "physicWorld" (the world's settings).
  void ReadFields(engine::FieldReader& reader) override;

 protected:
  // InitializeWorldFromTransform of each direct child of `transform` whose own active flag is set.
  void InitializeWorldFromChildren(engine::Transform& transform);
  // Starts a window of symDeltaTime in steps of integrateTime when none runs (simulating nothing),
  // else resumes the running one once and drops it when it reports that it is finished.
  void UpdateWorldEnumerator(float integrateTime, float symDeltaTime);
  void SetCurrentTime(float t) { currentTime_ = t; }

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  std::int32_t CountOfSteps(float step) const;
  void ReadOwnFields(engine::FieldReader& reader);

  float currentTime_ = 0.0f;
  std::string buildError_;
  std::vector<std::unique_ptr<PhysicsBody>> ownedBodies_;
  struct BodySource {
    const PhysicsBody* body;
    engine::GameObject* object;
  };
  std::vector<BodySource> sources_;
};

}  // namespace VQPhysics
