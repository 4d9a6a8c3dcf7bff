// The value records a collision travels in, from the narrow phase through the world's events and
// the resolvers back into the bodies: Collision with its two CollidingBody sides, the broad phase's
// candidate ColliderBody and the touching pair Contact. They refer to bodies they do not own; copies
// are independent records. Resolution itself is the resolvers' job; these records only dispatch to it.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"
#include "physics/body_records.h"
#include "physics/physics_body.h"

namespace VQPhysics {

// One side of a collision.
struct CollidingBody {
  PhysicsBody* body = nullptr;
  Transform transformAtCollision{};
  MotionParams motionBeforeCollision{};
  // Written by the resolvers.
  MotionParams motionResolution{};
  Transform transformResolution{};
  bool useMassMult = false;
  // Mass multiplier for a body taking part in several collisions of one group.
  float massMult = 0.0f;

  // Null body, both transforms at the origin with the identity rotation, zero motions.
  static CollidingBody identity();

  // The shape's mass, times massMult when useMassMult is set; 0 without a body or shape. Inline:
  // the pairwise resolution asks it of both sides of every contact.
  float mass() const {
    if (body == nullptr || body->shape == nullptr) return 0.0f;
    float m = body->shape->mass;
    if (useMassMult) return m * massMult;
    return m;
  }
  // body.currentTransform = transformResolution, body.myMotion = motionResolution (nothing without a
  // body). Inline: every pairwise resolution applies both sides.
  void ApplyResolution() const {
    if (body == nullptr) return;
    body->currentTransform = transformResolution;
    body->myMotion = motionResolution;
  }
  // body.currentTransform = transformAtCollision, body.myMotion = motionBeforeCollision.
  void ParamsAtCollisionToCurrent() const;
  // motionBeforeCollision = body.myMotion when there is a body.
  void SetMotionBeforCollision();
};

struct Collision {
  CollidingBody body1{};
  CollidingBody body2{};
  bool isColliding = false;
  std::int32_t resolverVersion = 0;
  engine::Vector3 collisionPoint{};
  // Fraction (0..1) of the tested move at which the bodies touch.
  float timeOfImpact = 0.0f;
  // Stepping time of the resolution, s.
  float currentWorldTimeOfImpact = 0.0f;
  // Set by an onCollision callback to skip the resolution.
  bool isCanceled = false;

  // The record every reported collision starts from (the name is kept as the game code knows it):
  // both sides CollidingBody::identity(), isColliding true, the rest zero.
  static Collision indentity();
  // Makes this record the one indentity() returns, in place (a record is large: detection writes
  // each hit into its slot this way instead of copying a new one in).
  void SetToIdentity() {
    *this = Collision{};
    body1.transformAtCollision.rotation = engine::Quaternion::identity();
    body1.transformResolution.rotation = engine::Quaternion::identity();
    body2.transformAtCollision.rotation = engine::Quaternion::identity();
    body2.transformResolution.rotation = engine::Quaternion::identity();
    isColliding = true;
  }

  PhysicsBody* collidingBody1() const { return body1.body; }
  void collidingBody1(PhysicsBody* b) { body1.body = b; }
  PhysicsBody* collidingBody2() const { return body2.body; }
  void collidingBody2(PhysicsBody* b) { body2.body = b; }
  engine::Vector3 collidingBody1PositionAtCollision() const { return body1.transformAtCollision.position; }
  void collidingBody1PositionAtCollision(engine::Vector3 p) { body1.transformAtCollision.position = p; }
  engine::Vector3 collidingBody2PositionAtCollision() const { return body2.transformAtCollision.position; }
  void collidingBody2PositionAtCollision(engine::Vector3 p) { body2.transformAtCollision.position = p; }

  // motionBeforeCollision of each side that has a body = that body's myMotion.
  void SetMotionsBeforeCollisions();

  // Lookups answer body2 (or body1) when nothing matches; a side without a body matches no tag.
  // They return copies of the side, like every read of a record.
  CollidingBody CollidingBodyForTag(std::string_view tag) const;
  bool ContainsTag(std::string_view tag) const;
  CollidingBody CollidingBodyForBody(const PhysicsBody* body) const;
  CollidingBody OtherCollidingBody(const PhysicsBody* body) const;
  bool ContainsBody(const PhysicsBody* body) const;
  PhysicsBody* OtherBody(const PhysicsBody* body) const;

  // resolverVersion 0: the first pairwise resolver, 1: the second, anything else: nothing. Fills the
  // sides' resolution fields and leaves the bodies untouched.
  void ResolveCollision();
  // The same dispatch, then body1 and body2 take their resolution, whatever the version.
  void ResolveCollisionAndApply();
};

// One side of a candidate pair: a body with its predicted transform at the end of the tested interval.
struct ColliderBody {
  PhysicsBody* body = nullptr;
  Transform nextTransform{};

  ColliderBody() = default;
  ColliderBody(PhysicsBody* body_, const Transform& nextTransform_)
      : body(body_), nextTransform(nextTransform_) {}

  // The box swept by the body from its current to its next transform (all zero without a shape).
  AABBBounds bounds() const;
};

struct ContactBody {
  PhysicsBody* body = nullptr;
};

// A pair of touching bodies.
struct Contact {
  ContactBody body1{};
  ContactBody body2{};
};

}  // namespace VQPhysics
