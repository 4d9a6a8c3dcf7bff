#include "physics/collision.h"

#include <typeinfo>

#include "physics/collision_resolution.h"
#include "physics/physics_body.h"
#include "physics/sphere_shape.h"

namespace VQPhysics {

CollidingBody CollidingBody::identity() {
  CollidingBody side;
  side.transformAtCollision.rotation = engine::Quaternion::identity();
  side.transformResolution.rotation = engine::Quaternion::identity();
  return side;
}

void CollidingBody::ParamsAtCollisionToCurrent() const {
  if (body == nullptr) return;
  body->currentTransform = transformAtCollision;
  body->myMotion = motionBeforeCollision;
}

void CollidingBody::SetMotionBeforCollision() {
  if (body != nullptr) motionBeforeCollision = body->myMotion;
}

Collision Collision::indentity() {
  Collision c;
  c.SetToIdentity();
  return c;
}

void Collision::SetMotionsBeforeCollisions() {
  body1.SetMotionBeforCollision();
  body2.SetMotionBeforCollision();
}

namespace {
bool HasTag(const CollidingBody& side, std::string_view tag) {
  return side.body != nullptr && side.body->tag == tag;
}
}  // namespace

CollidingBody Collision::CollidingBodyForTag(std::string_view tag) const {
  // body2 is the answer whenever body1 does not match; it is not tested itself.
  return HasTag(body1, tag) ? body1 : body2;
}

bool Collision::ContainsTag(std::string_view tag) const {
  return HasTag(body1, tag) || HasTag(body2, tag);
}

CollidingBody Collision::CollidingBodyForBody(const PhysicsBody* body) const {
  return body1.body == body ? body1 : body2;
}

CollidingBody Collision::OtherCollidingBody(const PhysicsBody* body) const {
  return body1.body == body ? body2 : body1;
}

bool Collision::ContainsBody(const PhysicsBody* body) const {
  return body1.body == body || body2.body == body;
}

PhysicsBody* Collision::OtherBody(const PhysicsBody* body) const {
  return body1.body == body ? body2.body : body1.body;
}

void Collision::ResolveCollision() {
  switch (resolverVersion) {
    case 0:
      CollisionResolution::ResolveCollision3(*this);
      break;
    case 1:
      CollisionResolution::ResolveCollision5(*this);
      break;
    default:
      break;  // no resolver: the resolution fields stay as they are
  }
}

void Collision::ResolveCollisionAndApply() {
  ResolveCollision();
  body1.ApplyResolution();
  body2.ApplyResolution();
}

AABBBounds ColliderBody::bounds() const {
  if (body == nullptr || body->shape == nullptr) return AABBBounds{};
  // Balls are boxed for every body of every broad-phase pass: a shape that is exactly a sphere
  // takes the sphere's own box without the virtual call.
  const Shape* shape = body->shape.get();
  if (&typeid(*shape) == &typeid(SphereShape))
    return static_cast<const SphereShape*>(shape)->SphereShape::GetBounds(body->currentTransform,
                                                                          nextTransform);
  return shape->GetBounds(body->currentTransform, nextTransform);
}

}  // namespace VQPhysics
