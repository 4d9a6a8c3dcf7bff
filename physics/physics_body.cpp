#include "physics/physics_body.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include "physics/math/dvector3.h"
#include "physics/math/float_math.h"
#include "physics/math/root_of_squares.h"
#include "physics/sphere_shape.h"
#include "physics/string_format.h"

namespace VQPhysics {
namespace {

bool IsAllZero(const PreciseMotionParams& m) {
  return m.velocity.x == 0.0 && m.velocity.y == 0.0 && m.velocity.z == 0.0 && m.angularVelocity.x == 0.0 &&
         m.angularVelocity.y == 0.0 && m.angularVelocity.z == 0.0;
}

// q (x) r with q on the left, each component summed left to right; not renormalised:
//   x = ((q.w * r.x + q.x * r.w) + q.y * r.z) - q.z * r.y
//   y = ((q.w * r.y + q.y * r.w) + q.z * r.x) - q.x * r.z
//   z = ((q.w * r.z + q.z * r.w) + q.x * r.y) - q.y * r.x
//   w = ((q.w * r.w - q.x * r.x) - q.y * r.y) - q.z * r.z
// Always inlined: it runs in every integration step, and a call costs as much as its arithmetic.
#if defined(__SSE2__)
// The four components side by side, in the lanes (w, x, y, z). Each lane runs the very operations
// of its line above, with the same operands (the running sum first), and a packed IEEE operation
// rounds each lane exactly as the scalar one does. Only the w lane subtracts in the first two sums:
// both the sum and the difference are formed and the lane is taken from the difference.
// The lanes of v in the order the immediate names, into a new register: the one-operand shuffle
// leaves v as it is, where the two-operand one would first copy it.
template <int kOrder>
[[gnu::always_inline]] inline __m128 Permute(__m128 v) {
  return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), kOrder));
}

// a * b lane-wise with a as the instruction's destination operand, whatever the compiler would
// choose: x86 gives the product of two NaNs the payload of the destination's, so the order of the
// operands decides the bits of such a result, and a compiler that takes the product as commutative
// may swap them to save a copy. Used where the placement of the operands changed with the code
// around them, to keep the order the step has always had.
// g++ takes b from memory when it is there (a value kept across a call); clang++ would first copy
// a register to the stack for that, so it is given b in a register.
[[gnu::always_inline]] inline __m128 MulInOrder(__m128 a, __m128 b) {
#if defined(__clang__)
  __asm__("mulps %1, %0" : "+x"(a) : "x"(b));
#else
  __asm__("mulps %1, %0" : "+x"(a) : "xm"(b));
#endif
  return a;
}

// q is given as qw, q.w in every lane, and qv, whose lanes 1..3 are (q.x, q.y, q.z); lane 0 of qv
// is never read (no shuffle below picks it), so it may hold anything. r is (r.x, r.y, r.z, r.w).
// The result is in the lanes (x, y, z, w), as a quaternion lies in memory.
[[gnu::always_inline]] inline __m128 RotateStep(__m128 qw, __m128 qv, __m128 R) {
  const __m128 rwxyz = Permute<_MM_SHUFFLE(2, 1, 0, 3)>(R);  // (r.w, r.x, r.y, r.z)
  // r's lanes are the destination operand of this product in every build: the order the
  // optimising builds of both compilers have always given it, which the builds without
  // optimisation now take as well, so that a product of two NaNs keeps one payload in all of them.
  const __m128 p0 = MulInOrder(rwxyz, qw);
  const __m128 p1 = _mm_mul_ps(Permute<_MM_SHUFFLE(3, 2, 1, 1)>(qv),  // (q.x, q.x, q.y, q.z)
                               Permute<_MM_SHUFFLE(3, 3, 3, 0)>(R));  // (r.x, r.w, r.w, r.w)
  const __m128 p2 = _mm_mul_ps(Permute<_MM_SHUFFLE(1, 3, 2, 2)>(qv),  // (q.y, q.y, q.z, q.x)
                               Permute<_MM_SHUFFLE(1, 0, 2, 1)>(R));  // (r.y, r.z, r.x, r.y)
  const __m128 p3 = _mm_mul_ps(Permute<_MM_SHUFFLE(2, 1, 3, 3)>(qv),  // (q.z, q.z, q.x, q.y)
                               Permute<_MM_SHUFFLE(0, 2, 1, 2)>(R));  // (r.z, r.y, r.z, r.x)
  const __m128 t1 = _mm_move_ss(_mm_add_ps(p0, p1), _mm_sub_ps(p0, p1));
  const __m128 t2 = _mm_move_ss(_mm_add_ps(t1, p2), _mm_sub_ps(t1, p2));
  const __m128 wxyz = _mm_sub_ps(t2, p3);
  return Permute<_MM_SHUFFLE(0, 3, 2, 1)>(wxyz);
}

[[gnu::always_inline]] inline engine::Quaternion RotateStep(const engine::Quaternion& q,
                                                            const engine::Quaternion& r) {
  static_assert(sizeof(engine::Quaternion) == 4 * sizeof(float), "four packed floats");
  float rv[4];
  std::memcpy(rv, &r, sizeof(rv));
  float ov[4];
  _mm_storeu_ps(ov, RotateStep(_mm_set1_ps(q.w), _mm_set_ps(q.z, q.y, q.x, q.w), _mm_loadu_ps(rv)));
  engine::Quaternion out;
  std::memcpy(&out, ov, sizeof(ov));
  return out;
}
#else
[[gnu::always_inline]] inline engine::Quaternion RotateStep(const engine::Quaternion& q,
                                                            const engine::Quaternion& r) {
  engine::Quaternion out;
  out.x = ((q.w * r.x + q.x * r.w) + q.y * r.z) - q.z * r.y;
  out.y = ((q.w * r.y + q.y * r.w) + q.z * r.x) - q.x * r.z;
  out.z = ((q.w * r.z + q.z * r.w) + q.x * r.y) - q.y * r.x;
  out.w = ((q.w * r.w - q.x * r.x) - q.y * r.y) - q.z * r.z;
  return out;
}
#endif

}  // namespace

// ---------------------------------------------------------------------------------------------
// Free integration

namespace {

// The inputs of a step as the step reads them. With SSE2, blocks of four floats: the placement's
// first, (p.x, p.y, p.z, r.x), and the motion's two, (v.x, v.y, v.z, omega.x) and
// (v.z, omega.x, omega.y, omega.z); the rotation is read from the placement when it is needed.
#if defined(__SSE2__)
// Four floats from and to any address, in memory order. The unaligned load and store access
// memory through a type that may alias any other, so a block of a record is read as it is.
[[gnu::always_inline]] inline __m128 LoadFour(const void* p) {
  return _mm_loadu_ps(static_cast<const float*>(p));
}
[[gnu::always_inline]] inline void StoreFour(void* p, __m128 v) {
  _mm_storeu_ps(static_cast<float*>(p), v);
}

struct StepBlocks {
  __m128 place;
  __m128 motionLow;
  __m128 motionHigh;
};
[[gnu::always_inline]] inline StepBlocks LoadStepBlocks(const Transform& from, const MotionParams& motion) {
  static_assert(sizeof(MotionParams) == 6 * sizeof(float), "six packed floats");
  static_assert(sizeof(Transform) == 7 * sizeof(float), "seven packed floats");
  const unsigned char* motionBytes = reinterpret_cast<const unsigned char*>(&motion);
  return StepBlocks{LoadFour(&from), LoadFour(motionBytes), LoadFour(motionBytes + 2 * sizeof(float))};
}
#else
struct StepBlocks {
  const MotionParams& motion;
};
[[gnu::always_inline]] inline StepBlocks LoadStepBlocks(const Transform&, const MotionParams& motion) {
  return StepBlocks{motion};
}
#endif

// One step of from by motion over deltaTime, written into next and, when it is not null, into
// alsoInto as well (next is not from); blocks are LoadStepBlocks(from, motion), which a caller
// that copies the inputs has loaded already, and rotation holds the bytes of from.rotation, which
// are read only after the position is written: a copy of them lets alsoInto be from itself.
// Always inlined: the repeated-step lookup computes straight into its stored result and the value
// it returns or applies with it.
[[gnu::always_inline]] inline void IntegrateStep(float deltaTime, const StepBlocks& blocks,
                                                 const Transform& from, const void* rotation,
                                                 Transform& next, Transform* alsoInto) {
#if defined(__SSE2__)
  (void)from;
  // Each motion block times the time in four lanes: each lane is the product of the same two
  // operands as the scalar one. The placement block plus the first: lanes 0..2 are the position,
  // each the sum of the same two operands as the scalar one; lane 3 is never read, its slot in
  // next is written again with the rotation. Lanes 1..3 of the second product are w below.
  const __m128 time = _mm_set1_ps(deltaTime);
  const __m128 velocityDt = _mm_mul_ps(blocks.motionLow, time);
  const __m128 products = _mm_mul_ps(blocks.motionHigh, time);
  // The position first: it is then stored before the call for the sine and cosine, so that the
  // time and the velocity need not be kept across it. The two parts share no result.
  const __m128 moved = _mm_add_ps(blocks.place, velocityDt);
  StoreFour(&next, moved);
  if (alsoInto != nullptr) StoreFour(alsoInto, moved);
#else
  const engine::Vector3& v = blocks.motion.velocity;
  const engine::Vector3& omega = blocks.motion.angularVelocity;
  // The position first, as above.
  next.position = engine::Vector3{from.position.x + v.x * deltaTime, from.position.y + v.y * deltaTime,
                                  from.position.z + v.z * deltaTime};
  if (alsoInto != nullptr) alsoInto->position = next.position;
#endif

  // The rotation of one step is the angle |omega| * dt about omega's direction.
#if defined(__SSE2__)
  // w in the lanes (w, x, y, z) that RotateStep takes, lane w +0 (no result reads that lane, but
  // without the zero g++ places the time's product above differently and swaps its operands); the
  // squares lane-wise, summed in lane 0 in the stated order; the root in lane 0 of its register,
  // from where it is spread for the division.
  const __m128 w = _mm_move_ss(products, _mm_setzero_ps());
  const __m128 squares = _mm_mul_ps(w, w);
  const __m128 wxwx = Permute<_MM_SHUFFLE(1, 1, 1, 1)>(squares);
  const __m128 wywy = Permute<_MM_SHUFFLE(2, 2, 2, 2)>(squares);
  const __m128 wzwz = Permute<_MM_SHUFFLE(3, 3, 3, 3)>(squares);
  const __m128 root = RootOfSquaresInLane0(_mm_cvtss_f32(_mm_add_ss(_mm_add_ss(wywy, wxwx), wzwz)));
  float theta = _mm_cvtss_f32(root);
  // The axis in the same lanes: w.x / theta is a lane-wise division of the same operands.
  __m128 axis = _mm_setzero_ps();
  if (theta > 1e-5f) axis = _mm_div_ps(w, Permute<_MM_SHUFFLE(0, 0, 0, 0)>(root));
  float half = theta * 0.5f;
  // q is s * axis in lanes 1..3, each the product of the same operands as the scalar one, and c in
  // every lane. s and c are read back one by one: sincosf stores them one by one, and a wider load
  // of both would wait for the two stores to reach the cache instead of taking them as they go.
  float s;
  float c;
  FloatMath::SinCos(half, s, c);
  const __m128 qv = MulInOrder(Permute<_MM_SHUFFLE(0, 0, 0, 0)>(_mm_load_ss(&s)), axis);
  const __m128 qw = Permute<_MM_SHUFFLE(0, 0, 0, 0)>(_mm_load_ss(&c));
  const __m128 rotated = RotateStep(qw, qv, LoadFour(rotation));
  StoreFour(&next.rotation, rotated);
  if (alsoInto != nullptr) StoreFour(&alsoInto->rotation, rotated);
#else
  engine::Vector3 w{omega.x * deltaTime, omega.y * deltaTime, omega.z * deltaTime};
  float theta = RootOfSquares((w.y * w.y + w.x * w.x) + w.z * w.z);
  engine::Vector3 axis{};
  if (theta > 1e-5f) axis = engine::Vector3{w.x / theta, w.y / theta, w.z / theta};
  float half = theta * 0.5f;
  float s;
  float c;
  FloatMath::SinCos(half, s, c);
  engine::Quaternion q{s * axis.x, s * axis.y, s * axis.z, c};
  engine::Quaternion r;
  std::memcpy(&r, rotation, sizeof(r));
  next.rotation = RotateStep(q, r);
  if (alsoInto != nullptr) alsoInto->rotation = next.rotation;
#endif
}

}  // namespace

Transform PhysicsBody::TransformAfterDelta(float deltaTime, const Transform& currentTransform,
                                           const MotionParams& myMotion) {
  if (deltaTime == 0.0f || MotionIsAllZero(myMotion)) return currentTransform;
  Transform next;
  IntegrateStep(deltaTime, LoadStepBlocks(currentTransform, myMotion), currentTransform,
                &currentTransform.rotation, next, nullptr);
  return next;
}

// The rule of this class (TransformAfterDelta(deltaTime, transform, motion)) past its early return,
// which the callers have taken care of.
[[gnu::always_inline]] inline void PhysicsBody::StoreStep(float deltaTime, Transform& into) {
  lastStep_.deltaTime = deltaTime;
  StepBlocks blocks = LoadStepBlocks(currentTransform, myMotion);
  const unsigned char* place = reinterpret_cast<const unsigned char*>(&currentTransform);
#if defined(__SSE2__)
  // The placement block as a value the compiler cannot read again from memory: g++ would load it
  // a second time for the step instead of keeping it in its register. The empty statement changes
  // no bit of it.
  __asm__("" : "+x"(blocks.place));
  // The copies are made of the very blocks that the step reads, and one more for the rotation, so
  // that each is loaded once for both.
  StoreFour(lastStep_.from[0], blocks.place);
  StoreFour(lastStep_.from[1], LoadFour(place + LastStep::kSecondPlaceBlock));
  StoreFour(lastStep_.motion[0], blocks.motionLow);
  StoreFour(lastStep_.motion[1], blocks.motionHigh);
#else
  const unsigned char* motion = reinterpret_cast<const unsigned char*>(&myMotion);
  std::memcpy(lastStep_.from[0], place, LastStep::kBlock);
  std::memcpy(lastStep_.from[1], place + LastStep::kSecondPlaceBlock, LastStep::kBlock);
  std::memcpy(lastStep_.motion[0], motion, LastStep::kBlock);
  std::memcpy(lastStep_.motion[1], motion + LastStep::kSecondMotionBlock, LastStep::kBlock);
#endif
  // The rotation is read from its stored copy, bytes [12, 28) of the placement, so that into may
  // be currentTransform, whose rotation the position's block overwrites in part.
  static_assert(LastStep::kSecondPlaceBlock == offsetof(Transform, rotation) &&
                    sizeof(engine::Quaternion) == LastStep::kBlock,
                "the second placement block is the rotation");
  IntegrateStep(deltaTime, blocks, currentTransform, lastStep_.from[1], lastStepResult_, &into);
}

// The step is written into the value returned as it is into lastStepResult_, which saves reading
// the stored result back.
Transform PhysicsBody::NewStepOfCurrentTransform(float deltaTime) {
  Transform next;
  StoreStep(deltaTime, next);
  return next;
}

// The step is written into currentTransform as it is into lastStepResult_, with no copy after:
// the position's block overwrites the first word of the rotation before the rotation is read,
// which is why the step reads the rotation from its stored copy.
void PhysicsBody::AdvanceByNewStep(float deltaTime) {
  StoreStep(deltaTime, currentTransform);
}

namespace {

// The paths of a derived body and of a sub-stepped prediction, out of line so that the plain
// body's repeated steps need no stack frame either.
[[gnu::noinline]] void AdvanceByOwnRule(PhysicsBody& body, float deltaTime) {
  body.currentTransform = body.TransformAfterDelta(deltaTime);
}

[[gnu::noinline]] Transform SubSteppedTransform(PhysicsBody& body, float deltaTime, float integrationTime,
                                                const PhysicsConstants& worldConstants) {
  return body.TransformAndMotionAfterDelta(deltaTime, integrationTime, worldConstants).transform;
}

}  // namespace

Transform PhysicsBody::TransformAfterDelta(float deltaTime) {
  if (!IsPlainBody()) return TransformAfterDelta(deltaTime, currentTransform, myMotion);
  return StepOfPlainBody(deltaTime);
}

void PhysicsBody::AdvanceTransform(float deltaTime) {
  if (IsPlainBody()) return AdvancePlainBody(deltaTime);
  if (deltaTime == 0.0f || MotionIsAllZero(myMotion)) return;
  AdvanceByOwnRule(*this, deltaTime);
}

void PhysicsBody::AdvanceTransformIgnoreRotation(float deltaTime) {
  if (deltaTime == 0.0f || MotionIsAllZero(myMotion)) return;
  engine::Vector3& p = currentTransform.position;
  const engine::Vector3& v = myMotion.velocity;
  p.x = p.x + v.x * deltaTime;
  p.y = p.y + v.y * deltaTime;
  p.z = p.z + v.z * deltaTime;
}

// ---------------------------------------------------------------------------------------------
// Prediction

Transform PhysicsBody::TransformAfterDelta(float deltaTime, float integrationTime,
                                           const PhysicsConstants& worldConstants) {
  if (integrationTime != 0.0f) return SubSteppedTransform(*this, deltaTime, integrationTime, worldConstants);
  // A body of this very class goes to the repeated-step lookup without the second virtual call.
  if (!IsPlainBody()) return TransformAfterDelta(deltaTime);
  return StepOfPlainBody(deltaTime);
}

TransformAndMotion PhysicsBody::TransformAndMotionAfterDelta(float deltaTime, float integrationDelta,
                                                             const PhysicsConstants& worldConstants) {
  Transform t = currentTransform;
  MotionParams m = myMotion;
  TransformAndMotion result;
  result.motion = m;
  result.transform = t;
  if (deltaTime == 0.0f || MotionIsAllZero(m)) return result;

  if (!(integrationDelta > 0.0f)) {
    // A sub-step that is zero, negative or NaN would never use up the time: take the whole
    // interval in one stretch instead (a negative interval still returns the state unchanged).
    if (deltaTime > 0.0f) {
      t = TransformAfterDelta(deltaTime, t, m);
      AdvanceMotion(deltaTime, worldConstants, m);
    }
    result.motion = m;
    result.transform = t;
    return result;
  }

  float remaining = deltaTime;
  while (remaining > 0.0f) {
    float step = remaining < integrationDelta ? remaining : integrationDelta;
    t = TransformAfterDelta(step, t, m);
    AdvanceMotion(step, worldConstants, m);
    // The whole sub-step length is taken off even when the last step was shorter.
    float next = remaining - integrationDelta;
    // Once the remaining time is so much larger than the sub-step that the subtraction no longer
    // changes it, further steps would never end the loop: stop here.
    if (!(next < remaining)) break;
    remaining = next;
  }
  result.motion = m;
  result.transform = t;
  return result;
}

void PhysicsBody::AdvanceTransformAndMotion(float deltaTime, float integrationDelta,
                                            const PhysicsConstants& worldConstants) {
  if (deltaTime == 0.0f || MotionIsAllZero(myMotion)) return;
  TransformAndMotion tm = TransformAndMotionAfterDelta(deltaTime, integrationDelta, worldConstants);
  currentTransform = tm.transform;
  myMotion = tm.motion;
}

// ---------------------------------------------------------------------------------------------
// Double precision path

PreciseTransform PhysicsBody::PreciseTransformAfterDelta(double deltaTime) {
  if (deltaTime == 0.0 || IsAllZero(myPreciseMotion)) return preciseCurrentTransform;
  const DVector3& v = myPreciseMotion.velocity;
  const DVector3& omega = myPreciseMotion.angularVelocity;
  DVector3 w;
  w.x = omega.x * deltaTime;
  w.y = omega.y * deltaTime;
  w.z = omega.z * deltaTime;
  double theta2 = (w.y * w.y + w.x * w.x) + w.z * w.z;
  DVector3 axis = w.normalized();
  float theta = static_cast<float>(std::sqrt(theta2));
  float half = theta * 0.5f;
  float s;
  float c;
  FloatMath::SinCos(half, s, c);
  engine::Quaternion q{s * static_cast<float>(axis.x), s * static_cast<float>(axis.y),
                       s * static_cast<float>(axis.z), c};

  PreciseTransform next;
  const DVector3& p = preciseCurrentTransform.position;
  next.position.x = p.x + v.x * deltaTime;
  next.position.y = p.y + v.y * deltaTime;
  next.position.z = p.z + v.z * deltaTime;
  next.rotation = RotateStep(q, preciseCurrentTransform.rotation);
  return next;
}

void PhysicsBody::AdvancePreciseTransform(double deltaTime) {
  if (deltaTime == 0.0 || IsAllZero(myPreciseMotion)) return;
  preciseCurrentTransform = PreciseTransformAfterDelta(deltaTime);
}

void PhysicsBody::SetPreciseMotionAndTransformFromCurrent() {
  preciseCurrentTransform.position = DVector3(currentTransform.position);
  preciseCurrentTransform.rotation = currentTransform.rotation;
  myPreciseMotion.velocity = DVector3(myMotion.velocity);
  myPreciseMotion.angularVelocity = DVector3(myMotion.angularVelocity);
}

void PhysicsBody::SetCurrentParamsFromPrecise() {
  currentTransform.position = preciseCurrentTransform.position.toVector3();
  currentTransform.rotation = preciseCurrentTransform.rotation;
  myMotion.velocity = myPreciseMotion.velocity.toVector3();
  myMotion.angularVelocity = myPreciseMotion.angularVelocity.toVector3();
}

// ---------------------------------------------------------------------------------------------
// Queries

bool PhysicsBody::isRolling() const {
  const Shape& s = RequireShape("isRolling");
  const engine::Vector3& v = myMotion.velocity;
  engine::Vector3 vn = v.normalized();
  const engine::Vector3& omega = myMotion.angularVelocity;
  float radius = s.GetDistanceToSurface(engine::Vector3{0.0f, -1.0f, 0.0f});
  engine::Vector3 r{radius * 0.0f, radius * -1.0f, radius * 0.0f};
  // Velocity of the cloth contact point caused by the spin.
  engine::Vector3 e{omega.y * r.z - omega.z * r.y, omega.z * r.x - omega.x * r.z,
                    omega.x * r.y - omega.y * r.x};
  float d = (vn.y * e.y + vn.x * e.x) + vn.z * e.z;
  float speed = std::sqrt((v.y * v.y + v.x * v.x) + v.z * v.z);
  return d < 0.0f && std::fabs(speed + d) < 0.01f;
}

void PhysicsBody::ValidateForSimulation() const {
  RequireShape("ValidateForSimulation");
  if (type == PhysicsBodyType::DynamicBody) RequireBall("ValidateForSimulation");
}

const Shape& PhysicsBody::RequireShape(const char* operation) const {
  if (shape == nullptr) {
    throw InvalidPhysicsBodyError(std::string(operation) + ": physics body '" + tag + "' has no shape");
  }
  return *shape;
}

const Shape& PhysicsBody::RequireBall(const char* operation) const {
  const Shape& s = RequireShape(operation);
  const auto* sphere = dynamic_cast<const SphereShape*>(&s);
  // The texts are built only on failure: the check runs on every shot.
  auto what = [&] { return std::string(operation) + ": physics body '" + tag + "' "; };
  if (sphere == nullptr) throw InvalidPhysicsBodyError(what() + "needs a sphere shape");
  if (!(sphere->mass > 0.0f)) {
    throw InvalidPhysicsBodyError(what() + "needs a mass above 0, has " +
                                  StringFormat::ToStatString(sphere->mass));
  }
  if (!(sphere->radius > 1e-5f)) {
    throw InvalidPhysicsBodyError(what() + "needs a radius above 1e-05, has " +
                                  StringFormat::ToStatString(sphere->radius));
  }
  return s;
}

namespace {
const PhysicsBodyDefinition& MaterialOf(const PhysicsBody& body) {
  if (body.physicsDefinitions == nullptr) {
    throw InvalidPhysicsBodyError("physics body '" + body.tag + "' has no material");
  }
  return *body.physicsDefinitions;
}
}  // namespace

float PhysicsBody::Restitution(const PhysicsBody& a, const PhysicsBody& b) {
  return PhysicsBodyDefinition::Restitution(MaterialOf(a), MaterialOf(b));
}

float PhysicsBody::DynamicFriction(const PhysicsBody& a, const PhysicsBody& b) {
  return PhysicsBodyDefinition::DynamicFriction(MaterialOf(a), MaterialOf(b));
}

float PhysicsBody::DynamicFriction(const PhysicsBody& a, const PhysicsBody& b, float v) {
  return PhysicsBodyDefinition::DynamicFriction(MaterialOf(a), MaterialOf(b), v);
}

// ---------------------------------------------------------------------------------------------
// Copies and texts

std::unique_ptr<PhysicsBody> PhysicsBody::Clone() const {
  auto copy = std::make_unique<PhysicsBody>();
  copy->currentTransform = currentTransform;
  copy->type = type;
  copy->myMotion = myMotion;
  copy->physicsDefinitions = physicsDefinitions;
  copy->shape = shape;
  copy->myPreciseMotion = myPreciseMotion;
  copy->preciseCurrentTransform = preciseCurrentTransform;
  copy->isActive = isActive;
  copy->tag = tag;
  copy->userData = userData;
  // ID stays 0: it belongs to the owner of the original.
  return copy;
}

void PhysicsBody::Stop() {
  myMotion.velocity = engine::Vector3{};
  myMotion.angularVelocity = engine::Vector3{};
}

std::string PhysicsBody::StatsToString() const {
  std::string s;
  std::string typeName = std::to_string(static_cast<std::int32_t>(type));
  if (type == PhysicsBodyType::StaticBody) typeName = "StaticBody";
  if (type == PhysicsBodyType::DynamicBody) typeName = "DynamicBody";
  s += "type=" + typeName + "\n";
  s += std::string("isActive=") + (isActive ? "True" : "False") + "\n";
  s += "tag=" + tag + "\n";
  s += "currentTransform\n" + currentTransform.StatsToString();
  s += "myMotion: " + myMotion.StatsToString();
  s += "shape: " + (shape != nullptr ? shape->StatsToString() : std::string());
  s += "physicsDefinitions: " +
       (physicsDefinitions != nullptr ? physicsDefinitions->StatsToString() : std::string());
  return s;
}

}  // namespace VQPhysics
