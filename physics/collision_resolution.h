// The pairwise impact resolvers: from a collision record whose sides touch, each dynamic body's new
// velocity and spin (restitution along the normal, contact friction, throw, cushion contact height)
// and its transform after the impact, written into the record's resolution fields. They never change
// the bodies (applying the record is CollidingBody::ApplyResolution) and keep no state but the trace
// switch. Dynamic bodies must have a positive mass and radius (the body validation ensures it).
#pragma once

#include "engine/base/vector3.h"
#include "physics/body_records.h"
#include "physics/linear_impulse_result.h"

namespace VQPhysics {

struct Collision;
struct CollidingBody;

class CollisionResolution {
 public:
  using LinearImpulseResult = VQPhysics::LinearImpulseResult;

  // When on, ResolveCollision3 writes seven lines of intermediate values to the engine log.
  static inline bool canPrintDebugMessages = false;

  // Holds static operations only; constructing one does nothing.
  CollisionResolution() = default;

  // The normal exchange for cb1's body, given both bodies' velocity components along the normal
  // (m/s). A static cb1 body gets (0, 0).
  static LinearImpulseResult ResolveLinearImpulse(const CollidingBody& cb1, const CollidingBody& cb2,
                                                  float speedOfBody1, float speedOfBody2);

  // Resolver version 0: friction along the contact's sliding speed, throw and spin about the
  // vertical with the throw switch, and a spin about the horizontal from each ball's lowest point.
  // Reads the bodies' current motion.
  static void ResolveCollision3(Collision& collision);
  // The contact-point friction model of version 1 on the bodies' current motion.
  static void ResolveCollision4(Collision& collision);
  // Resolver version 1: the contact-point friction model on the motions stored in the record.
  static void ResolveCollision5(Collision& collision);

 private:
  // The steps both versions share: the normal n, the tangent t = n x up, the bodies' normal and
  // tangential speeds, the transforms after the impact and the linear impulse of each dynamic side.
  struct NormalExchange {
    engine::Vector3 n{};
    engine::Vector3 t{};
    bool dynamic1 = false;
    bool dynamic2 = false;
    float m1 = 0.0f;
    float m2 = 0.0f;
    float un1 = 0.0f;
    float un2 = 0.0f;
    float ut1 = 0.0f;
    float ut2 = 0.0f;
  };
  static NormalExchange ResolveNormalExchange(Collision& collision, const MotionParams& motion1,
                                              const MotionParams& motion2);
  // The normal impulse |Fn| with the rules for a static side.
  static float NormalImpulse(const Collision& collision, const NormalExchange& x);
  static void ResolveContactPointFriction(Collision& collision, const MotionParams& motion1,
                                          const MotionParams& motion2);
};

}  // namespace VQPhysics
