// The simulation world of the billiards engine: the registry of bodies in registration order, the
// tuning settings of the stepping and of cluster resolution, the three collision events and the
// reusable working lists of detection. It steps every registered body through time-of-impact
// sub-steps, resolves impacts pairwise or as a cluster of touching balls, steps long windows and
// answers sphere casts. It owns its lists, both broad phases, the constants and the sphere-cast
// probe; it does not own the registered bodies. Lists it returns are its own, valid until the next
// operation that refills them. Main thread only; nothing is locked.
//
// Bounds that keep every loop finite:
//  - A step takes at most Min(maxCollisionSubsteps, kMaxTimeOfImpactSubsteps) + 1 time-of-impact
//    sub-steps and then one final iteration, so repeated zero times of impact (a collision a
//    callback keeps cancelling, bodies that stay overlapped) end the step instead of hanging it;
//    the iteration index is 64-bit, so a maxCollisionSubsteps of INT32_MAX cannot overflow it.
//  - A window (Step(timeToSym, step, currentTime) and EnumStep) of more than 2^24 steps, with a
//    step that is not a positive finite number, or whose step no longer reduces the time left, is
//    refused with one engine warning.
//  - Cluster resolution runs at most kMaxForceResolutionSteps sub-steps.
// A time-of-impact sub-step never exceeds the time left (bodies that already overlap report times
// of impact above 1). During a step the world's lists are in use: a callback that steps the same
// world gets PhysicsWorldBusyError, and its registry changes are applied when the step ends.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/vector3.h"
#include "physics/collision.h"
#include "physics/collision_event.h"
#include "physics/containers/vq_better_list.h"
#include "physics/physics_body.h"
#include "physics/physics_body_definition.h"
#include "physics/physics_constants.h"
#include "physics/sphere_shape.h"
#include "physics/sweep_broad_phase.h"

namespace VQPhysics {

// Raised when a callback of the world's events calls Step, StepInternal, EnumStep or resumes a
// window sequence of the same world: the world's working lists are in use by the running step.
class PhysicsWorldBusyError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// An origin and a direction (the direction need not be unit length).
struct Ray {
  engine::Vector3 origin{};
  engine::Vector3 direction{};
};

class PhysicsWorld;

// The settings of one detection pass: the tested interval (s), the gap added to the radii in the
// contact test (m) and the sub-step of the bodies' motion prediction (s; 0 predicts in one stretch).
struct CollisionsAndContactsSettings {
  float deltaTime = 0.0f;
  float distanceEpsilon = 0.0f;
  float integrationDelta = 0.0f;
};

// The result of a detection pass: the world's own two lists, not copies.
struct CollisionsAndContacts {
  VQBetterList<Collision>& collisions;
  VQBetterList<Contact>& contacts;
};

// The resumable form of the window stepping: one step of the window per resumption. MoveNext()
// returns true after one step and false when the window is done; Current() is always null;
// Reset() is not supported and throws NotSupportedError; Dispose() does nothing. Holds a reference to its
// world, which must outlive it.
class EnumStepSequence {
 public:
  EnumStepSequence(PhysicsWorld& world, float timeToSym, float step, float currentTime);

  bool MoveNext();
  const void* Current() const { return nullptr; }
  [[noreturn]] void Reset();
  void Dispose() {}

  // Where the next resumption continues: 0 not started, 1 after a free step of the walk, 2 after an
  // impact step, 3 after a step of the free run, -1 while running or finished.
  std::int32_t state = 0;
  float timeToSym = 0.0f;
  float step = 0.0f;
  // World time at the start of the next step.
  float currentTime = 0.0f;
  float timeRemain = 0.0f;
  // The world's internalCollisions while a prediction is being scanned, else null.
  VQBetterList<Collision>* internalCollisionsCopy = nullptr;
  std::int32_t numLoop = 0;
  bool hasCollided = false;

 private:
  bool Predict();
  bool FreeRun();
  bool Scan();
  bool Impact();

  PhysicsWorld* world_;
};

class PhysicsWorld {
 public:
  using PhysicsConstants = VQPhysics::PhysicsConstants;
  using CollisionsAndContactsSettings = VQPhysics::CollisionsAndContactsSettings;
  using CollisionsAndContacts = VQPhysics::CollisionsAndContacts;
  using OnCollisionDelegate = CollisionEvent<Collision>::Callback;
  using OnCollisionGroupDelegate = CollisionEvent<VQBetterList<Collision>>::Callback;

  // Time-of-impact sub-steps a step takes at most, whatever maxCollisionSubsteps says.
  static constexpr std::int64_t kMaxTimeOfImpactSubsteps = 4096;
  // Sub-steps of cluster resolution at most, whatever totalStepsInForceResolution says.
  static constexpr std::int32_t kMaxForceResolutionSteps = 4096;
  // Steps a window may hold at most (2^24: above it the step count is no longer exact in a float).
  static constexpr float kMaxWindowSteps = 16777216.0f;

  PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- settings (scene data may replace these defaults) ---

  // Exponent of the cluster contact force for overlaps above 1.
  float breakStiffnessPower = 1.0f;
  bool exitOnFirstChanceInForceResolution = false;
  // Iteration k (from 0) of a step takes a time-of-impact sub-step only while k <= this.
  std::int32_t maxCollisionSubsteps = 0;
  // Gap (m) added to the two radii when deciding that two dynamic bodies touch.
  float minDistanceForContact = 0.001f;
  // Copied into each pairwise collision: 0 and 1 select a resolver; any other value leaves the
  // collision unresolved with an engine warning.
  std::int32_t resolverVersion = 0;
  std::int32_t totalStepsInForceResolution = 20;
  bool updateAngularVelocityInMultiBodyResolution = false;
  // Printed by StatsToString; nothing else reads it.
  bool useBroadPhase = false;
  bool useForceResolution = false;
  bool useImprovedMultiBodyResolution = false;
  PhysicsConstants worldConstants;

  // --- registry ---

  // The registered bodies in registration order; every loop over bodies follows it.
  VQBetterList<PhysicsBody*> physicsBodies;

  // Registers a body. Null and already registered bodies are ignored. A body that cannot be
  // simulated (no shape; a dynamic body without a valid sphere) throws InvalidPhysicsBodyError.
  // Called from an event callback during a step, it takes effect when the step ends.
  void AddPhysicsBody(PhysicsBody* body);
  // Unregisters the first occurrence (order of the rest kept); null is ignored. Deferred like
  // AddPhysicsBody when called during a step.
  void RemovePhysicsBody(PhysicsBody* body);
  bool ContainsBody(const PhysicsBody* body) const;
  // Deferred like AddPhysicsBody when called during a step.
  void ClearAllBodies();

  // --- events ---

  // Before a pairwise resolution (the callback may set isCanceled); also for the first collision
  // of a cluster.
  CollisionEvent<Collision> onCollision;
  // With the collision group of a cluster resolution.
  CollisionEvent<VQBetterList<Collision>> onCollisionGroup;
  // After a pairwise resolution has been applied.
  CollisionEvent<Collision> onAfterCollision;

  void ClearAllDelegates();
  // Callbacks in onCollision (0 when there are none).
  int CollisionDelegateCount() const { return onCollision.Count(); }

  // --- stepping ---

  // One fixed step: StepInternal(deltaTime, 0).
  void Step(float deltaTime);
  // Advances the world by deltaTime (s); currentTime (s) is the stamp of the step's start. A NaN,
  // infinite, negative or zero deltaTime returns at once with nothing changed.
  void StepInternal(float deltaTime, float currentTime);

  // Advances the world through a window of timeToSym seconds in steps of `step`, predicting the
  // window's collisions once and handing only the steps that hold an impact to StepInternal.
  void Step(float timeToSym, float step, float currentTime);
  // The same window, one step per resumption of the returned sequence; runs nothing until then.
  EnumStepSequence EnumStep(float timeToSym, float step, float currentTime);

  // Every body that `ray` swept by a probe ball of `radius` and `mass` over `maxDistance` would
  // touch, in registration order. The list is the world's own sphereCastCollisions.
  VQBetterList<Collision>& SphereCastAll(const Ray& ray, float radius, float mass, float maxDistance,
                                         const PhysicsBodyDefinition& definitions, engine::Vector3 angVel);

  // A registered non-static body has a velocity or spin that is not zero.
  bool IsAnyBallMoving() const;
  std::string StatsToString() const;

  // --- results and probe ---

  VQBetterList<Collision> sphereCastCollisions;
  const PhysicsBody& sphereCastBody() const { return *sphereCastBody_; }

 protected:
  PhysicsBody& mutableSphereCastBody() { return *sphereCastBody_; }
  // Earliest collision of a list (the first of equal times); the all-zero record for none.
  static Collision GetFirstCollision(const VQBetterList<Collision>& collisions);
  // Index of that collision in the list; -1 for an empty list.
  static std::int32_t FirstCollisionIndex(const VQBetterList<Collision>& collisions);
  // One explicit step of one body, motion first; nothing in the engine calls it.
  void Integrate(PhysicsBody& body, float deltaTime);

  SweepBroadPhase broadPhase;

 private:
  friend class EnumStepSequence;
  friend struct PhysicsWorldTestAccess;

  // Marks the world busy for the life of a step; throws when it already is. On leaving it applies
  // the registry changes callbacks asked for during the step.
  class StepScope {
   public:
    explicit StepScope(PhysicsWorld& world);
    ~StepScope();
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

   private:
    PhysicsWorld& world_;
  };

  enum class RegistryChange { Add, Remove, Clear };
  struct PendingRegistryChange {
    RegistryChange change;
    PhysicsBody* body;
  };

  void AddNow(PhysicsBody* body);
  void RemoveNow(PhysicsBody* body);
  void ApplyPendingRegistryChanges();

  void StepInternalUnguarded(float deltaTime, float currentTime);
  void WindowStep(float timeToSym, float step, float currentTime);
  // False (after one engine warning naming `operation`) for a window the stepping refuses.
  static bool WindowAccepted(float timeToSym, float step, const char* operation);
  // The pair of a predicted collision touches within one step of `step`.
  bool AboutToCollide(const Collision& predicted, float step) const;
  void MoveAllBodiesByStep(float deltaTime);

  VQBetterList<Collision>& GetCollisionGroup(const VQBetterList<Collision>& collisions,
                                             const Collision& firstCollision);
  // The shape's GetDistanceToSurface towards the cloth (straight down): a ball's radius. Inline:
  // the contact tests ask it for every pair.
  static float DistanceToSurface(const Shape& shape) {
    return DistanceToSurfaceOf(shape, engine::Vector3{0.0f, -1.0f, 0.0f});
  }
  // Sum of the two bodies' distances from centre to surface (the radii of two balls).
  static float RadiusSum(const PhysicsBody* a, const PhysicsBody* b);
  static int ContactCount(const VQBetterList<Contact>& contacts, const PhysicsBody* body);
  CollisionsAndContacts DetectCollisionsAndContactsBroadPhase(const CollisionsAndContactsSettings& s);
  // Its work, inlined into the step (defined and used in physics_world.cpp only).
  inline void DetectionPass(const CollisionsAndContactsSettings& s);
  CollisionsAndContacts DetectCollisionsAndContactsBroadPhase(float deltaTime, float integrateTime,
                                                              float distanceEpsilon);
  CollisionsAndContacts DetectCollisionsAndContactsBroadPhase(float deltaTime, float distanceEpsilon);
  VQBetterList<Collision>& DetectCollisionsBroadPhase(float deltaTime);
  VQBetterList<Collision>& DetectCollisions(float deltaTime);
  VQBetterList<Contact>& DetectContactsBroadPhase(const VQBetterList<PhysicsBody*>& bodies, float dt);
  // DetectContactsBroadPhase for balls whose every DistanceToSurface is `radius`, bit for bit, and
  // stays so during the call (the cluster resolution says when): the sum of two radii is then
  // radius + radius for every pair, taken once.
  VQBetterList<Contact>& DetectContactsOfEqualBalls(const VQBetterList<PhysicsBody*>& bodies, float dt,
                                                    float radius);
  // The two above: the contacts of the pairs that the overlap broad phase finds over dt whose
  // squared distance on the table plane is below reachSquared(body1, body2) (defined and used in
  // physics_world.cpp only).
  template <class ReachSquared>
  inline VQBetterList<Contact>& FillContacts(const VQBetterList<PhysicsBody*>& bodies, float dt,
                                             ReachSquared reachSquared);
  // Tests one pair and appends the collision on a hit (physics_world.cpp says how; defined and used
  // there only).
  inline void TestPairIntoList(const ColliderBody& c1, const ColliderBody& c2, VQBetterList<Collision>& list);
  static int BodyCountInGroup(const VQBetterList<Collision>& colGroup, const PhysicsBody* body);
  void ResolveCollision(Collision& col);
  void ResolveCollisions(const VQBetterList<Collision>& collisions);

  // Cluster resolution (cluster_resolution.cpp).
  void ResolveCollisionGroupForce(VQBetterList<Collision>& colGroup);
  void ResolveCollisionGroupForceWithSpin(VQBetterList<Collision>& colGroup);
  void ResolveCollisionGroup(VQBetterList<Collision>& colGroup);
  void ResolveCollisionGroupForceImpl(VQBetterList<Collision>& colGroup, bool withSpin);

  SweepBroadPhase overlapBroadPhase;
  VQBetterList<Collision> collisions;
  VQBetterList<Contact> contacts;
  VQBetterList<Collision> collisionGroups;
  VQBetterList<PhysicsBody*> dynamicBodies;
  VQBetterList<Collision> internalCollisions;
  // The record the detection passes test a pair into when the list has no spare slot; read only
  // after a hit.
  Collision detectionRecord_{};

  std::shared_ptr<SphereShape> sphereCastShape_;
  std::unique_ptr<PhysicsBody> sphereCastBody_;

  bool busy_ = false;
  std::vector<PendingRegistryChange> pendingRegistryChanges_;
};

}  // namespace VQPhysics
