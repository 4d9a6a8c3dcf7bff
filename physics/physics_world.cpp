#include "physics/physics_world.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/debug.h"
#include "physics/collision_detection.h"
#include "physics/math/float_bits.h"
#include "physics/math/number_text.h"

namespace VQPhysics {

namespace {

bool IsStatic(const PhysicsBody* body) {
  return body->type == PhysicsBodyType::StaticBody;
}
bool IsDynamic(const PhysicsBody* body) {
  return body->type == PhysicsBodyType::DynamicBody;
}

// A body the stepping moves: it is not static and its shape is active. The type is read first: it
// sits in the body itself, so a static body (a cushion) is passed over without reaching its shape.
// Both are plain reads, so their order changes no answer.
bool IsSteppable(const PhysicsBody* body) {
  return !IsStatic(body) && body->shape->isActive;
}

// One stretch of the stepping for bodies[0 .. count): every body it moves, in registration order,
// is stepped by dt and then its motion advanced, except the two bodies of a colliding group when
// kSkipGroup (neither is ever null, so a body is one of them only by being it). Instantiated once
// for each case, so a sub-step with no group tests no pointers. The loop is written out once for a
// time of 0 and once for any other, so that the bodies' steps, which test the time, find it
// answered already.
template <bool kSkipGroup>
[[gnu::always_inline]] inline void StepEachBody(PhysicsBody* const* bodies, std::int32_t count, float dt,
                                                const PhysicsConstants& constants,
                                                const PhysicsBody* groupBody1,
                                                const PhysicsBody* groupBody2) {
  PhysicsBody* const* const end = bodies + count;
  for (PhysicsBody* const* it = bodies; it != end; ++it) {
    PhysicsBody* body = *it;
    if (!IsSteppable(body)) continue;
    if constexpr (kSkipGroup) {
      if (body == groupBody1 || body == groupBody2) continue;
    }
    body->StepTransformAndMotion(dt, constants);
  }
}

template <bool kSkipGroup>
void StepBodies(PhysicsBody* const* bodies, std::int32_t count, float dt, const PhysicsConstants& constants,
                const PhysicsBody* groupBody1, const PhysicsBody* groupBody2) {
  if (IsZeroBits(dt)) {
    StepEachBody<kSkipGroup>(bodies, count, dt, constants, groupBody1, groupBody2);
  } else {
    StepEachBody<kSkipGroup>(bodies, count, dt, constants, groupBody1, groupBody2);
  }
}

// Squared distance of the two centres in the table plane: (0 + dx*dx) + dz*dz (heights ignored).
// The sum with 0 is left out: it changes only a -0, and a square is never -0 (a NaN square is
// passed on as it is), so 0 + dx*dx has the bits of dx*dx for every dx.
float PlaneDistanceSquared(const PhysicsBody* a, const PhysicsBody* b) {
#if defined(__SSE2__)
  // The differences and squares of both coordinates at once, lane by lane: lane 0 is x, lane 2 is
  // z, each the scalar operation on the same operands (the other lanes are never read). The sum is
  // the scalar one of the two lanes.
  static_assert(offsetof(Transform, position) == 0 && sizeof(Transform) >= 4 * sizeof(float),
                "the position leads the placement, four floats readable");
  const __m128 d = _mm_sub_ps(_mm_loadu_ps(&a->currentTransform.position.x),
                              _mm_loadu_ps(&b->currentTransform.position.x));
  const __m128 squares = _mm_mul_ps(d, d);
  const __m128 dzz = _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(squares), _MM_SHUFFLE(2, 2, 2, 2)));
  return _mm_cvtss_f32(_mm_add_ss(squares, dzz));
#else
  float dx = a->currentTransform.position.x - b->currentTransform.position.x;
  float dz = a->currentTransform.position.z - b->currentTransform.position.z;
  float dxx = dx * dx;
  float dzz = dz * dz;
  return dxx + dzz;
#endif
}

// Appends the contact of two bodies, written in place into its new slot (no temporary to copy).
// Kept out of the contact tests' loops: most pairs add no contact, and inlined, the two pointers'
// store made the loops read every pair's two bodies as one 16-byte block and take them apart.
[[gnu::noinline]] void AddContact(VQBetterList<Contact>& list, PhysicsBody* body1, PhysicsBody* body2) {
  Contact& contact = list.AppendSlot();
  contact.body1.body = body1;
  contact.body2.body = body2;
}

}  // namespace

// --- construction and registry ---

PhysicsWorld::PhysicsWorld()
    : sphereCastShape_(std::make_shared<SphereShape>()), sphereCastBody_(std::make_unique<PhysicsBody>()) {
  sphereCastBody_->type = PhysicsBodyType::DynamicBody;
  sphereCastBody_->shape = sphereCastShape_;
  sphereCastBody_->physicsDefinitions = std::make_shared<PhysicsBodyDefinition>();
}

PhysicsWorld::StepScope::StepScope(PhysicsWorld& world) : world_(world) {
  if (world_.busy_) {
    throw PhysicsWorldBusyError(
        "PhysicsWorld: a step is already running on this world (called from one of its event callbacks)");
  }
  world_.busy_ = true;
}

PhysicsWorld::StepScope::~StepScope() {
  world_.busy_ = false;
  // Most steps queue nothing: tested here, so they do not call the function just to learn that.
  if (!world_.pendingRegistryChanges_.empty()) world_.ApplyPendingRegistryChanges();
}

void PhysicsWorld::AddPhysicsBody(PhysicsBody* body) {
  if (body == nullptr) return;
  // Refused at once, also when the registration itself is deferred, so the caller learns of it.
  body->ValidateForSimulation();
  if (busy_) {
    pendingRegistryChanges_.push_back({RegistryChange::Add, body});
    return;
  }
  AddNow(body);
}

void PhysicsWorld::RemovePhysicsBody(PhysicsBody* body) {
  if (body == nullptr) return;
  if (busy_) {
    pendingRegistryChanges_.push_back({RegistryChange::Remove, body});
    return;
  }
  RemoveNow(body);
}

bool PhysicsWorld::ContainsBody(const PhysicsBody* body) const {
  if (body == nullptr) return false;
  const PhysicsBody* const* bodies = physicsBodies.buffer.data();
  for (std::int32_t i = 0; i < physicsBodies.size; ++i) {
    if (bodies[i] == body) return true;
  }
  return false;
}

void PhysicsWorld::ClearAllBodies() {
  if (busy_) {
    pendingRegistryChanges_.push_back({RegistryChange::Clear, nullptr});
    return;
  }
  physicsBodies.Clear();
  broadPhase.Clear();
}

void PhysicsWorld::AddNow(PhysicsBody* body) {
  if (ContainsBody(body)) return;
  physicsBodies.Add(body);
  broadPhase.Clear();
}

void PhysicsWorld::RemoveNow(PhysicsBody* body) {
  physicsBodies.Remove(body);
  broadPhase.Clear();
}

void PhysicsWorld::ApplyPendingRegistryChanges() {
  if (pendingRegistryChanges_.empty()) return;
  // Taken out first: applying cannot queue more, but keep the loop independent of that.
  std::vector<PendingRegistryChange> changes;
  changes.swap(pendingRegistryChanges_);
  for (const PendingRegistryChange& c : changes) {
    switch (c.change) {
      case RegistryChange::Add:
        AddNow(c.body);
        break;
      case RegistryChange::Remove:
        RemoveNow(c.body);
        break;
      case RegistryChange::Clear:
        physicsBodies.Clear();
        broadPhase.Clear();
        break;
    }
  }
}

void PhysicsWorld::ClearAllDelegates() {
  onCollision.Clear();
  onCollisionGroup.Clear();
  onAfterCollision.Clear();
}

// --- detection ---

// The record a pair is tested into: the list's next spare slot while the list has one, so a hit
// becomes an element without being copied (a collision is large), else the world's own record,
// which a hit is then added from, growing the list as Add does. A test that answers true writes the
// record as a whole and only then is it read, so what an earlier pair or pass left in it never
// shows; a miss leaves the list as it was, its spare slot holding nothing anyone reads (slots at
// and above the count are never read before they are written again).
[[gnu::always_inline]] inline void PhysicsWorld::TestPairIntoList(const ColliderBody& c1,
                                                                  const ColliderBody& c2,
                                                                  VQBetterList<Collision>& list) {
  // One test for both records, so that the inlined test is written out once.
  const bool spare = !list.buffer.IsNull() && list.size < list.buffer.Length();
  Collision& record = spare ? list.buffer.data()[list.size] : detectionRecord_;
  if (!CollisionDetection::PairIfAny(c1, c2, record)) return;
  if (spare) {
    ++list.size;
  } else {
    list.Add(detectionRecord_);
  }
}

// Inlined into both contact tests, which ask it for every pair of dynamic bodies.
[[gnu::always_inline]] inline float PhysicsWorld::RadiusSum(const PhysicsBody* a, const PhysicsBody* b) {
  float r1 = DistanceToSurface(*a->shape);
  float r2 = DistanceToSurface(*b->shape);
  return r1 + r2;
}

Collision PhysicsWorld::GetFirstCollision(const VQBetterList<Collision>& collisions) {
  const std::int32_t index = FirstCollisionIndex(collisions);
  if (index < 0) return Collision{};
  return collisions.buffer.data()[index];
}

std::int32_t PhysicsWorld::FirstCollisionIndex(const VQBetterList<Collision>& collisions) {
  // The scan of GetFirstCollision with the best record named by its index instead of copied: the
  // list does not change during the scan, so entries[best] is the copy the scan would hold.
  std::int32_t best = -1;
  const Collision* entries = collisions.buffer.data();
  for (std::int32_t i = 0; i < collisions.size; ++i) {
    if (best < 0 || !entries[best].isColliding || entries[best].timeOfImpact > entries[i].timeOfImpact)
      best = i;
  }
  return best;
}

VQBetterList<Collision>& PhysicsWorld::GetCollisionGroup(const VQBetterList<Collision>& /*collisions*/,
                                                         const Collision& firstCollision) {
  collisionGroups.Clear();
  if (firstCollision.isColliding) collisionGroups.Add(firstCollision);
  return collisionGroups;
}

int PhysicsWorld::ContactCount(const VQBetterList<Contact>& contacts, const PhysicsBody* body) {
  int count = 0;
  const Contact* entries = contacts.buffer.data();
  for (std::int32_t i = 0; i < contacts.size; ++i) {
    if (entries[i].body1.body == body || entries[i].body2.body == body) ++count;
  }
  return count;
}

int PhysicsWorld::BodyCountInGroup(const VQBetterList<Collision>& colGroup, const PhysicsBody* body) {
  int count = 0;
  const Collision* entries = colGroup.buffer.data();
  for (std::int32_t i = 0; i < colGroup.size; ++i) {
    const Collision& c = entries[i];
    if (c.isCanceled) continue;
    if (!IsDynamic(c.body1.body) && !IsDynamic(c.body2.body)) continue;
    if (c.body1.body == body || c.body2.body == body) ++count;
  }
  return count;
}

CollisionsAndContacts PhysicsWorld::DetectCollisionsAndContactsBroadPhase(
    const CollisionsAndContactsSettings& s) {
  DetectionPass(s);
  return CollisionsAndContacts{collisions, contacts};
}

[[gnu::always_inline]] inline void PhysicsWorld::DetectionPass(const CollisionsAndContactsSettings& s) {
  collisions.Clear();
  contacts.Clear();
  broadPhase.FillPotentialCollisions(physicsBodies, s.deltaTime, s.integrationDelta, worldConstants);
  const auto& pairs = broadPhase.potentialCollisions;
  const auto* entries = pairs.buffer.data();
  for (std::int32_t i = 0; i < pairs.size; ++i) {
    const ColliderBody& c1 = entries[i].body1;
    const ColliderBody& c2 = entries[i].body2;
    PhysicsBody* body1 = c1.body;
    PhysicsBody* body2 = c2.body;
    // No pair of two static bodies to skip: the sweep pairs only items of which one is a
    // DynamicBody (so not a StaticBody) when it fills, and nothing changes a type until here.
    TestPairIntoList(c1, c2, collisions);
    if (IsDynamic(body1) && IsDynamic(body2)) {
      float reach = RadiusSum(body1, body2) + s.distanceEpsilon;
      if (PlaneDistanceSquared(body1, body2) < reach * reach) AddContact(contacts, body1, body2);
    }
  }
}

CollisionsAndContacts PhysicsWorld::DetectCollisionsAndContactsBroadPhase(float deltaTime,
                                                                          float integrateTime,
                                                                          float distanceEpsilon) {
  return DetectCollisionsAndContactsBroadPhase(
      CollisionsAndContactsSettings{deltaTime, distanceEpsilon, integrateTime});
}

CollisionsAndContacts PhysicsWorld::DetectCollisionsAndContactsBroadPhase(float deltaTime,
                                                                          float distanceEpsilon) {
  return DetectCollisionsAndContactsBroadPhase(
      CollisionsAndContactsSettings{deltaTime, distanceEpsilon, 0.0f});
}

VQBetterList<Collision>& PhysicsWorld::DetectCollisionsBroadPhase(float deltaTime) {
  collisions.Clear();
  broadPhase.FillPotentialCollisions(physicsBodies, deltaTime, 0.0f, worldConstants);
  const auto& pairs = broadPhase.potentialCollisions;
  const auto* entries = pairs.buffer.data();
  for (std::int32_t i = 0; i < pairs.size; ++i) {
    // No pair of two static bodies to skip: the sweep pairs only items of which one is a
    // DynamicBody (so not a StaticBody) when it fills, and nothing changes a type until here.
    TestPairIntoList(entries[i].body1, entries[i].body2, collisions);
  }
  return collisions;
}

VQBetterList<Collision>& PhysicsWorld::DetectCollisions(float deltaTime) {
  return DetectCollisionsBroadPhase(deltaTime);
}

template <class ReachSquared>
[[gnu::always_inline]] inline VQBetterList<Contact>& PhysicsWorld::FillContacts(
    const VQBetterList<PhysicsBody*>& bodies, float dt, ReachSquared reachSquared) {
  contacts.Clear();
  overlapBroadPhase.FillPotentialCollisions(bodies, dt, 0.0f, worldConstants);
  const auto& pairs = overlapBroadPhase.potentialCollisions;
  // No pair of two static bodies to skip: the sweep pairs only items of which one is a
  // DynamicBody (so not a StaticBody) when it fills, and nothing changes a type until here. The
  // pair list is the broad phase's own: adding contacts does not change it.
  const auto* const end = pairs.buffer.data() + pairs.size;
  for (const auto* pair = pairs.buffer.data(); pair != end; ++pair) {
    PhysicsBody* body1 = pair->body1.body;
    PhysicsBody* body2 = pair->body2.body;
    if (PlaneDistanceSquared(body1, body2) < reachSquared(body1, body2)) AddContact(contacts, body1, body2);
  }
  return contacts;
}

VQBetterList<Contact>& PhysicsWorld::DetectContactsBroadPhase(const VQBetterList<PhysicsBody*>& bodies,
                                                              float dt) {
  // No gap here: only balls that really touch push each other.
  return FillContacts(bodies, dt, [](const PhysicsBody* body1, const PhysicsBody* body2) {
    float reach = RadiusSum(body1, body2);
    return reach * reach;
  });
}

VQBetterList<Contact>& PhysicsWorld::DetectContactsOfEqualBalls(const VQBetterList<PhysicsBody*>& bodies,
                                                                float dt, float radius) {
  // RadiusSum of every pair, and its square, with the same operands as there.
  const float reach = radius + radius;
  const float reachSquared = reach * reach;
  return FillContacts(bodies, dt,
                      [reachSquared](const PhysicsBody*, const PhysicsBody*) { return reachSquared; });
}

// --- pairwise resolution ---

void PhysicsWorld::ResolveCollision(Collision& col) {
  col.resolverVersion = resolverVersion;
  bool anyDynamic = IsDynamic(col.body1.body) || IsDynamic(col.body2.body);
  if (anyDynamic && onCollision.HasCallbacks()) onCollision.Raise(col);
  if (col.isCanceled) return;
  if (col.resolverVersion != 0 && col.resolverVersion != 1) {
    // Applying the empty resolution would put both bodies at the origin at rest: leave the
    // collision unresolved, as a cancelled one.
    engine::Debug::LogWarning("PhysicsWorld: resolverVersion " + std::to_string(col.resolverVersion) +
                              " selects no resolver; the collision is left unresolved");
    return;
  }
  if (anyDynamic) col.ResolveCollisionAndApply();
  if (onAfterCollision.HasCallbacks()) onAfterCollision.Raise(col);
}

void PhysicsWorld::ResolveCollisions(const VQBetterList<Collision>& list) {
  for (std::int32_t i = 0; i < list.size; ++i) {
    Collision col = list.buffer.data()[i];
    ResolveCollision(col);
  }
}

void PhysicsWorld::Integrate(PhysicsBody& body, float deltaTime) {
  body.AdvanceMotion(deltaTime, worldConstants);
  body.StepTransform(deltaTime);
}

// --- stepping ---

void PhysicsWorld::Step(float deltaTime) {
  StepInternal(deltaTime, 0.0f);
}

void PhysicsWorld::StepInternal(float deltaTime, float currentTime) {
  StepScope scope(*this);
  StepInternalUnguarded(deltaTime, currentTime);
}

void PhysicsWorld::StepInternalUnguarded(float deltaTime, float currentTime) {
  // NaN, infinities and negative times would move bodies backwards or poison every position;
  // zero has nothing to simulate.
  if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime)) return;

  std::int64_t substepLimit = maxCollisionSubsteps;
  if (substepLimit > kMaxTimeOfImpactSubsteps) substepLimit = kMaxTimeOfImpactSubsteps;

  float remaining = deltaTime;
  for (std::int64_t k = 0;; ++k) {
    DetectionPass(CollisionsAndContactsSettings{remaining, minDistanceForContact, 0.0f});
    // The earliest collision is read in place: the list stays as detection left it until the
    // next pass, except for the stepping time stamped below, so collisions[firstIndex] holds what
    // a copy taken here would hold. Its group (the earliest collision alone, when it collides)
    // is only read by the cluster resolution, which builds it below; the stepping loop excludes
    // the group's two bodies directly.
    const std::int32_t firstIndex = FirstCollisionIndex(collisions);
    const Collision* first = firstIndex >= 0 ? &collisions.buffer.data()[firstIndex] : nullptr;
    const bool firstColliding = first != nullptr && first->isColliding;
    PhysicsBody* const groupBody1 = firstColliding ? first->body1.body : nullptr;
    PhysicsBody* const groupBody2 = firstColliding ? first->body2.body : nullptr;

    bool final;
    float dt;
    if (firstColliding && k <= substepLimit) {
      final = false;
      float toi = first->timeOfImpact > 0.0f ? first->timeOfImpact : 0.0f;
      // Bodies that already overlap report a time of impact above 1; the sub-step never exceeds
      // the time left.
      toi = toi < 1.0f ? toi : 1.0f;
      dt = remaining * toi;
      float left = remaining - dt;
      remaining = left > 0.0f ? left : 0.0f;
    } else {
      final = true;
      dt = remaining;
    }

    // The registry is fixed during a step (callbacks' changes wait for its end).
    if (firstColliding) {
      StepBodies<true>(physicsBodies.buffer.data(), physicsBodies.size, dt, worldConstants, groupBody1,
                       groupBody2);
    } else {
      StepBodies<false>(physicsBodies.buffer.data(), physicsBodies.size, dt, worldConstants, nullptr,
                        nullptr);
    }

    currentTime = currentTime + dt;
    Collision* entries = collisions.buffer.data();
    for (std::int32_t i = 0; i < collisions.size; ++i) entries[i].currentWorldTimeOfImpact = currentTime;

    if (firstColliding && useForceResolution && IsDynamic(groupBody1) && IsDynamic(groupBody2) &&
        (ContactCount(contacts, groupBody1) >= 2 || ContactCount(contacts, groupBody2) >= 2)) {
      // The group as detection made it; its time is stamped next, as every entry's is.
      collisionGroups.Clear();
      collisionGroups.Add(*first);
      Collision* group = collisionGroups.buffer.data();
      for (std::int32_t i = 0; i < collisionGroups.size; ++i) group[i].currentWorldTimeOfImpact = currentTime;
      if (useImprovedMultiBodyResolution) {
        ResolveCollisionGroupForceWithSpin(collisionGroups);
      } else {
        ResolveCollisionGroupForce(collisionGroups);
      }
      if (final || remaining == 0.0f) return;
      continue;
    }
    if (final) {
      for (std::int32_t i = 0; i < collisions.size; ++i) {
        Collision col = collisions.buffer.data()[i];
        ResolveCollision(col);
      }
      return;
    }
    // Resolved in place: nothing reads the list's entry after this until the next pass clears
    // it, so the entry serves as the copy the resolution and the callbacks work on.
    Collision& firstInPlace = collisions.buffer.data()[firstIndex];
    firstInPlace.currentWorldTimeOfImpact = currentTime;
    ResolveCollision(firstInPlace);
    if (remaining == 0.0f) return;
  }
}

// --- window stepping ---

bool PhysicsWorld::WindowAccepted(float timeToSym, float step, const char* operation) {
  const char* reason = nullptr;
  if (std::isnan(timeToSym)) {
    reason = "the window length is not a number";
  } else if (!(step > 0.0f) || !std::isfinite(step)) {
    reason = "the step must be a positive finite number of seconds";
  } else if (timeToSym - step == timeToSym) {
    reason = "the step no longer reduces the time left (too small for the window)";
  } else if (timeToSym / step > kMaxWindowSteps) {
    reason = "the window holds more than 2^24 steps";
  }
  if (reason == nullptr) return true;
  engine::Debug::LogWarning(std::string("PhysicsWorld.") + operation + ": window of " +
                            std::to_string(timeToSym) + " s in steps of " + std::to_string(step) +
                            " s refused: " + reason);
  return false;
}

bool PhysicsWorld::AboutToCollide(const Collision& predicted, float step) const {
  PhysicsBody* body1 = predicted.body1.body;
  PhysicsBody* body2 = predicted.body2.body;
  Transform next1 = body1->TransformAfterDelta(step);
  Transform next2 = body2->TransformAfterDelta(step);
  Collision scratch{};
  return CollisionDetection::TryGetCollision(ColliderBody(body1, next1), ColliderBody(body2, next2), scratch);
}

void PhysicsWorld::MoveAllBodiesByStep(float deltaTime) {
  StepBodies<false>(physicsBodies.buffer.data(), physicsBodies.size, deltaTime, worldConstants, nullptr,
                    nullptr);
}

void PhysicsWorld::Step(float timeToSym, float step, float currentTime) {
  StepScope scope(*this);
  WindowStep(timeToSym, step, currentTime);
}

void PhysicsWorld::WindowStep(float timeToSym, float step, float currentTime) {
  if (timeToSym <= 0.0f) return;
  if (!WindowAccepted(timeToSym, step, "Step")) return;
  for (;;) {
    DetectCollisionsAndContactsBroadPhase(
        CollisionsAndContactsSettings{timeToSym, minDistanceForContact, step});
    if (collisions.size == 0) {
      const std::int32_t bodyCount = physicsBodies.size;
      PhysicsBody* const* bodies = physicsBodies.buffer.data();
      for (std::int32_t i = 0; i < bodyCount; ++i) {
        if (IsSteppable(bodies[i])) bodies[i]->AdvanceTransformAndMotion(timeToSym, step, worldConstants);
      }
      return;
    }
    bool predictAgain = false;
    for (std::int32_t n = 0; !predictAgain; ++n) {
      bool impact = false;
      for (std::int32_t i = 0; i < collisions.size; ++i) {
        if (AboutToCollide(collisions.buffer.data()[i], step)) {
          impact = true;
          break;
        }
      }
      float walked = static_cast<float>(n) * step;
      if (impact) {
        StepInternalUnguarded(step, currentTime + walked);
        float steps = static_cast<float>(n + 1) * step;
        timeToSym = timeToSym - steps;
        currentTime = (currentTime + walked) + step;
        if (timeToSym <= 0.0f) return;
        predictAgain = true;
      } else {
        MoveAllBodiesByStep(step);
        if (timeToSym <= static_cast<float>(n + 1) * step) return;
      }
    }
  }
}

EnumStepSequence PhysicsWorld::EnumStep(float timeToSym, float step, float currentTime) {
  if (busy_) {
    throw PhysicsWorldBusyError(
        "PhysicsWorld: a step is already running on this world (called from one of its event callbacks)");
  }
  return EnumStepSequence(*this, timeToSym, step, currentTime);
}

EnumStepSequence::EnumStepSequence(PhysicsWorld& world, float timeToSym_, float step_, float currentTime_)
    : timeToSym(timeToSym_), step(step_), currentTime(currentTime_), world_(&world) {}

void EnumStepSequence::Reset() {
  throw NotSupportedError("EnumStepSequence: restarting a window is not supported");
}

bool EnumStepSequence::MoveNext() {
  PhysicsWorld::StepScope scope(*world_);
  const std::int32_t resumeAt = state;
  state = -1;
  switch (resumeAt) {
    case 0:
      if (!(timeToSym <= 0.0f) && !PhysicsWorld::WindowAccepted(timeToSym, step, "EnumStep")) return false;
      timeRemain = timeToSym;
      return Predict();
    case 1: {
      float walked = static_cast<float>(numLoop + 1) * step;
      if (timeRemain <= walked) return false;
      numLoop = numLoop + 1;
      return Scan();
    }
    case 2:
      return Predict();
    case 3:
      return FreeRun();
    default:
      return false;
  }
}

bool EnumStepSequence::Predict() {
  if (timeRemain <= 0.0f) return false;
  PhysicsWorld& w = *world_;
  w.DetectCollisionsAndContactsBroadPhase(
      CollisionsAndContactsSettings{timeRemain, w.minDistanceForContact, step});
  w.internalCollisions.Clear();
  w.internalCollisions.AddRange(w.collisions);
  internalCollisionsCopy = &w.internalCollisions;
  if (internalCollisionsCopy->size == 0) return FreeRun();
  hasCollided = false;
  numLoop = 0;
  return Scan();
}

bool EnumStepSequence::FreeRun() {
  if (timeRemain > 0.0f) {
    float move = timeRemain < step ? timeRemain : step;
    world_->MoveAllBodiesByStep(move);
    currentTime = currentTime + step;
    timeRemain = timeRemain - step;
    state = 3;
    return true;
  }
  internalCollisionsCopy = nullptr;
  return false;
}

bool EnumStepSequence::Scan() {
  const VQBetterList<Collision>& predicted = *internalCollisionsCopy;
  for (std::int32_t i = 0; i < predicted.size; ++i) {
    hasCollided = world_->AboutToCollide(predicted.buffer.data()[i], step);
    if (hasCollided) return Impact();
  }
  world_->MoveAllBodiesByStep(step);
  state = 1;
  return true;
}

bool EnumStepSequence::Impact() {
  currentTime = currentTime + step * static_cast<float>(numLoop);
  world_->StepInternalUnguarded(step, currentTime);
  currentTime = step + currentTime;
  timeRemain = timeRemain - step * static_cast<float>(numLoop + 1);
  state = 2;
  return true;
}

// --- queries ---

VQBetterList<Collision>& PhysicsWorld::SphereCastAll(const Ray& ray, float radius, float mass,
                                                     float maxDistance,
                                                     const PhysicsBodyDefinition& definitions,
                                                     engine::Vector3 angVel) {
  PhysicsBody& probe = *sphereCastBody_;
  *probe.physicsDefinitions = definitions;
  sphereCastShape_->radius = radius;
  sphereCastShape_->mass = mass;
  probe.currentTransform.position = ray.origin;

  engine::Vector3 d = ray.direction.normalized();
  engine::Vector3 travel{d.x * maxDistance, d.y * maxDistance, d.z * maxDistance};
  Transform end{};
  end.position = engine::Vector3{ray.origin.x + travel.x, ray.origin.y + travel.y, ray.origin.z + travel.z};
  end.rotation = probe.currentTransform.rotation;
  probe.myMotion.velocity = travel;
  probe.myMotion.angularVelocity = angVel;

  sphereCastCollisions.Clear();
  ColliderBody cast(&probe, end);
  AABBBounds castBox = cast.bounds();

  const std::int32_t bodyCount = physicsBodies.size;
  PhysicsBody* const* bodies = physicsBodies.buffer.data();
  for (std::int32_t i = 0; i < bodyCount; ++i) {
    PhysicsBody* body = bodies[i];
    if (!body->shape->isActive) continue;
    AABBBounds box = body->shape->GetBounds(body->currentTransform, body->currentTransform);
    bool overlap = castBox.bottomLeftBound.y <= box.topRightBound.y &&
                   box.bottomLeftBound.y <= castBox.topRightBound.y &&
                   box.bottomLeftBound.x <= castBox.topRightBound.x &&
                   castBox.bottomLeftBound.x <= box.topRightBound.x;
    if (!overlap) continue;
    Collision hit{};
    if (CollisionDetection::TryGetCollision(cast, ColliderBody(body, body->currentTransform), hit)) {
      sphereCastCollisions.Add(hit);
    }
  }
  return sphereCastCollisions;
}

bool PhysicsWorld::IsAnyBallMoving() const {
  // The world's "moved" cut: a squared length below this float (not 1e-10) counts as zero.
  const float kZero = 9.99999944e-11f;
  const std::int32_t bodyCount = physicsBodies.size;
  PhysicsBody* const* bodies = physicsBodies.buffer.data();
  for (std::int32_t i = 0; i < bodyCount; ++i) {
    const PhysicsBody* body = bodies[i];
    if (IsStatic(body)) continue;
    for (const engine::Vector3& v : {body->myMotion.velocity, body->myMotion.angularVelocity}) {
      float yy = v.y * v.y;
      float xx = v.x * v.x;
      float zz = v.z * v.z;
      float sq = (yy + xx) + zz;
      if (!(sq < kZero)) return true;
    }
  }
  return false;
}

std::string PhysicsWorld::StatsToString() const {
  auto flag = [](bool b) { return std::string(b ? "True" : "False"); };
  std::string text = "Physics\n";
  text += "useBroadPhase=" + flag(useBroadPhase) + "\n";
  text += "useForceResolution=" + flag(useForceResolution) + "\n";
  text += "exitOnFirstChanceInForceResolution=" + flag(exitOnFirstChanceInForceResolution) + "\n";
  text += "totalStepsInForceResolution=" + std::to_string(totalStepsInForceResolution) + "\n";
  text += "useImprovedMultiBodyResolution=" + flag(useImprovedMultiBodyResolution) + "\n";
  text +=
      "updateAngularVelocityInMultiBodyResolution=" + flag(updateAngularVelocityInMultiBodyResolution) + "\n";
  text += "maxCollisionSubsteps=" + std::to_string(maxCollisionSubsteps) + "\n";
  text += "minDistanceForContact=" + FloatToGeneralText(minDistanceForContact) + "\n";
  text += "breakStiffnessPower=" + FloatToGeneralText(breakStiffnessPower) + "\n";
  text += "resolverVersion=" + std::to_string(resolverVersion) + "\n";
  text += "Physics Bodies\n";
  for (std::int32_t i = 0; i < physicsBodies.size; ++i) {
    text += std::to_string(i) + ":" + physicsBodies.buffer.data()[i]->StatsToString();
  }
  return text;
}

}  // namespace VQPhysics
