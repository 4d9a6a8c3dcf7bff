// One simulated ball or cushion: its placement and motion in single precision with a double
// precision copy, its shape and material (shared, not owned exclusively), type, tag and user data.
// It integrates free flight, runs the cloth friction model, predicts sub-stepped motion and takes
// cue shots. It does not collide itself: the world and the collision records move it after impacts.
#pragma once

#include <any>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"
#include "physics/body_records.h"
#include "physics/math/float_bits.h"
#include "physics/physics_body_definition.h"
#include "physics/physics_constants.h"
#include "physics/shape.h"

namespace VQPhysics {

enum class PhysicsBodyType : std::int32_t { StaticBody = 0, DynamicBody = 1 };

// A body that cannot be simulated: no shape, or a dynamic body whose shape is not a sphere with a
// positive mass and a radius above 1e-5 m (the friction model and the cue shot divide by both).
class InvalidPhysicsBodyError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class PhysicsBody {
 public:
  using Transform = VQPhysics::Transform;
  using MotionParams = VQPhysics::MotionParams;
  using PreciseTransform = VQPhysics::PreciseTransform;
  using PreciseMotionParams = VQPhysics::PreciseMotionParams;
  using TransformAndMotion = VQPhysics::TransformAndMotion;

  // Fields in declaration order.
  Transform currentTransform{engine::Vector3{}, engine::Quaternion::identity()};
  // Carried, copied and printed; the world's activity tests read the shape's own flag.
  bool isActive = true;
  MotionParams myMotion{};
  PreciseMotionParams myPreciseMotion{};
  std::shared_ptr<PhysicsBodyDefinition> physicsDefinitions = std::make_shared<PhysicsBodyDefinition>();
  // Valid only after SetPreciseMotionAndTransformFromCurrent(); all zero (rotation too) before.
  PreciseTransform preciseCurrentTransform{};
  std::shared_ptr<Shape> shape;
  std::string tag;
  PhysicsBodyType type = PhysicsBodyType::StaticBody;
  // Opaque value of the owner; GetUserData<T>() reads back a std::shared_ptr<T> stored here.
  std::any userData;
  // For the owner's use; nothing in the engine reads it.
  std::int32_t ID = 0;

  PhysicsBody() = default;
  PhysicsBody(const PhysicsBody&) = default;
  PhysicsBody& operator=(const PhysicsBody&) = default;
  virtual ~PhysicsBody() = default;

  // --- motion operations (virtual, so a derived body can replace them) ---

  // Predicted placement after deltaTime; sub-stepped with the friction model when integrationTime
  // is not 0. The body is not changed.
  virtual Transform TransformAfterDelta(float deltaTime, float integrationTime,
                                        const PhysicsConstants& worldConstants);
  // One double precision step of the precise copies.
  virtual PreciseTransform PreciseTransformAfterDelta(double deltaTime);
  // One step of currentTransform by myMotion.
  virtual Transform TransformAfterDelta(float deltaTime);
  // The integration rule: one step of the given placement by the given motion.
  virtual Transform TransformAfterDelta(float deltaTime, const Transform& currentTransform,
                                        const MotionParams& myMotion);
  // The cloth friction model on a given motion record, changed in place.
  virtual void AdvanceMotion(float deltaTime, const PhysicsConstants& worldConstants, MotionParams& myMotion);
  // The cloth friction model on the body's own motion.
  virtual void AdvanceMotion(float deltaTime, const PhysicsConstants& worldConstants);
  // Applies the sub-stepped prediction to the body.
  virtual void AdvanceTransformAndMotion(float deltaTime, float integrationDelta,
                                         const PhysicsConstants& worldConstants);
  // Sub-stepped prediction: move by the motion at the start of each sub-step, then advance the motion.
  virtual TransformAndMotion TransformAndMotionAfterDelta(float deltaTime, float integrationDelta,
                                                          const PhysicsConstants& worldConstants);
  // Moves the position only.
  virtual void AdvanceTransformIgnoreRotation(float deltaTime);
  // Applies one integration step to currentTransform.
  virtual void AdvanceTransform(float deltaTime);
  // Applies one double precision step to preciseCurrentTransform.
  virtual void AdvancePreciseTransform(double deltaTime);

  // --- the same two, inline for a plain body ---

  // Exactly TransformAfterDelta(deltaTime, integrationTime, worldConstants) and
  // AdvanceTransform(deltaTime), for any body. The broad phase and the world ask these of every body
  // in every pass: a body of this very class is answered here without the virtual calls, a derived
  // body goes through them, so that its overrides run.
  Transform PredictTransform(float deltaTime, float integrationTime, const PhysicsConstants& worldConstants) {
    if (!IsZeroBits(integrationTime) || !IsPlainBody())
      return TransformAfterDelta(deltaTime, integrationTime, worldConstants);
    return StepOfPlainBody(deltaTime);
  }
  // PredictTransform(deltaTime, integrationTime, worldConstants) written into `into` (which must
  // not be the body's own currentTransform) instead of returned: the returned placement initialises
  // the slot itself (a transform is trivially destructible, so its slot can be reused), which saves
  // the broad phase a temporary and its copy for each item.
  void PredictTransformInto(float deltaTime, float integrationTime, const PhysicsConstants& worldConstants,
                            Transform& into) {
    ::new (static_cast<void*>(&into)) Transform(PredictTransform(deltaTime, integrationTime, worldConstants));
  }
  void StepTransform(float deltaTime) {
    if (!IsPlainBody()) return AdvanceTransform(deltaTime);
    AdvancePlainBody(deltaTime);
  }
  // StepTransform(deltaTime) for a caller that knows the body to be of this very class (not a
  // derived one) and deltaTime not to be 0 (nor -0): both of its tests answered, it is the plain
  // body's advance past them. A repeated step needs neither (see AdvancePlainBody); a new one
  // needs only the test for no motion.
  void StepPlainBodyByTime(float deltaTime) {
    if (RepeatsLastStep(deltaTime)) {
      currentTransform = lastStepResult_;
      return;
    }
    if (MotionIsAllZero(myMotion)) return;
    AdvanceByNewStep(deltaTime);
  }
  // Exactly StepTransform(deltaTime) and then AdvanceMotion(deltaTime, worldConstants), for any
  // body: the world's step of every body it moves. A body of this very class takes the friction
  // step without the virtual calls and without its test for no time and no motion, which the
  // transform step has answered already (see StepPlainBodyAndMotion).
  [[gnu::always_inline]] void StepTransformAndMotion(float deltaTime,
                                                     const PhysicsConstants& worldConstants) {
    if (!IsPlainBody()) {
      AdvanceTransform(deltaTime);
      AdvanceMotion(deltaTime, worldConstants);
      return;
    }
    StepPlainBodyAndMotion(deltaTime, worldConstants);
  }

  // --- queries and conversions ---

  // True for a DynamicBody (the name says the opposite; kept for the game code that reads it).
  bool IsStaticBody() const { return type != PhysicsBodyType::StaticBody; }
  // The cloth contact point is (nearly) at rest while the ball moves.
  bool isRolling() const;

  template <typename T>
  T* GetShape() const {
    Shape* s = shape.get();
    if constexpr (std::is_base_of_v<Shape, T>) {
      // A shape of exactly T needs no search through the class hierarchy; anything else (a class
      // derived from T, another kind) is answered by dynamic_cast.
      if (s != nullptr && &typeid(*s) == &typeid(T)) return static_cast<T*>(s);
    }
    return dynamic_cast<T*>(s);
  }
  template <typename T>
  std::shared_ptr<T> GetUserData() const {
    const auto* p = std::any_cast<std::shared_ptr<T>>(&userData);
    return p != nullptr ? *p : nullptr;
  }

  // Throws InvalidPhysicsBodyError unless the body has a shape and, when dynamic, a sphere shape
  // with mass > 0 and radius > 1e-5. The world calls it when a body is registered.
  void ValidateForSimulation() const;

  static float Restitution(const PhysicsBody& a, const PhysicsBody& b);
  static float DynamicFriction(const PhysicsBody& a, const PhysicsBody& b);
  static float DynamicFriction(const PhysicsBody& a, const PhysicsBody& b, float v);

  // currentTransform from the scene: the world position of posTrans and the world rotation of
  // rotTrans (both required).
  template <typename SceneTransform>
  void SetEngineTransform(const SceneTransform* posTrans, const SceneTransform* rotTrans) {
    currentTransform.SetEngineTransform(posTrans, rotTrans);
  }

  std::string StatsToString() const;
  // A new body sharing this one's shape and material; every field is copied but ID (0).
  std::unique_ptr<PhysicsBody> Clone() const;
  void Stop();
  void SetPreciseMotionAndTransformFromCurrent();
  void SetCurrentParamsFromPrecise();

  // --- cue shot ---

  // Replaces the motion (both vectors), for any body type.
  void ApplyForce(const MotionParams& motion);
  // A strike: force (N) applied for time (s) at the surface point towards radiusVectGlobal (from the
  // centre, world axes). Changes only a dynamic body; a time of 0 or less leaves the motion as it is.
  // minLinearAccelerationMultiplier has no effect.
  void ApplyForce(engine::Vector3 force, engine::Vector3 radiusVectGlobal, float time,
                  float torqueMultiplierXZ, float torqueMultiplierY, float topspinForceMultiplier,
                  float backspinForceMultiplier, float topspinLinearAccelerationMultiplier,
                  float backspinLinearAccelerationMultiplier, float minLinearAccelerationMultiplier);
  // The motion a shot of the given speed (m/s) along pointingDirection gives this ball when 30% of
  // its energy times |spinSetting.xy| goes into spin. The body is not changed.
  MotionParams GetMotionOf(engine::Vector3 pointingDirection, float speed, engine::Vector3 spinSetting) const;

 private:
  // The shape the friction model and the cue shot need; throws when there is none.
  const Shape& RequireShape(const char* operation) const;
  // A sphere with mass > 0 and radius > 1e-5, which the cue shot divides by; throws otherwise.
  const Shape& RequireBall(const char* operation) const;

  // The last step of currentTransform by myMotion that TransformAfterDelta(float) computed: its
  // inputs, bit for bit, and its result. The broad phase predicts exactly the step the world then
  // applies, so the second one is read back instead of computed again. Only a body of this very
  // class uses it: a derived body may replace the integration rule, and then every step runs it.
  //
  // The inputs are kept as the four 16-byte blocks the step loads them in, each on a 16-byte
  // boundary so that a comparison reads it straight from memory: the placement's bytes [0, 16) and
  // [12, 28), the motion's [0, 16) and [8, 24). The overlapping bytes of a pair are stored from the
  // same input, so they always agree.
  struct LastStep {
    static constexpr std::size_t kBlock = 16;
    static constexpr std::size_t kSecondPlaceBlock = sizeof(Transform) - kBlock;
    static constexpr std::size_t kSecondMotionBlock = sizeof(MotionParams) - kBlock;
    alignas(kBlock) unsigned char from[2][kBlock]{};
    alignas(kBlock) unsigned char motion[2][kBlock]{};
    float deltaTime = 0.0f;
  };
  static_assert(sizeof(Transform) == 7 * sizeof(float) && sizeof(MotionParams) == 6 * sizeof(float),
                "packed floats, stored and compared bit for bit as blocks");
  bool IsPlainBody() const { return &typeid(*this) == &typeid(PhysicsBody); }
  // Every component == 0 (-0 too); a NaN is not zero. v.x alone first, which a moving body mostly
  // fails, then the other five at once, as words of two components with both sign bits cleared
  // (the last word takes w.y a second time).
  static bool MotionIsAllZero(const MotionParams& m) {
    static_assert(sizeof(MotionParams) == 6 * sizeof(float), "six packed floats");
    if (!IsZeroBits(m.velocity.x)) return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&m);
    std::uint64_t vyvz;
    std::uint64_t wxwy;
    std::uint64_t wywz;
    std::memcpy(&vyvz, bytes + 1 * sizeof(float), sizeof(vyvz));
    std::memcpy(&wxwy, bytes + 3 * sizeof(float), sizeof(wxwy));
    std::memcpy(&wywz, bytes + 4 * sizeof(float), sizeof(wywz));
    return ((vyvz | wxwy | wywz) & 0x7fffffff7fffffffull) == 0u;
  }
  // TransformAfterDelta(deltaTime) and AdvanceTransform(deltaTime) of this class.
  //
  // The advance looks for the repeated step before the tests for no time and no motion. A step
  // that StoreStep stored has passed both tests, so inputs with its very bits pass them too, and a
  // match applies what the step would have. Before the first stored step lastStep_ and
  // lastStepResult_ are all zero bits: inputs that match them are a placement of all zero bits,
  // which applying lastStepResult_ leaves as it is, as the early return for no motion would. Most
  // steps the world applies are the ones the broad phase has just predicted, and they are
  // answered without the two tests. A prediction is a new step (the body has moved since the last
  // one) but in rare cases, so it does not look the stored step up at all: computing a repeated
  // step again gives the very bits stored (the step is a pure function of its inputs, see
  // RepeatsLastStep) and stores the same inputs and result again, so nothing differs but the cost.
  Transform StepOfPlainBody(float deltaTime) {
    // A moving body is the usual case: its step is the straight path.
    if (IsZeroBits(deltaTime) || MotionIsAllZero(myMotion)) [[unlikely]]
      return currentTransform;
    return NewStepOfCurrentTransform(deltaTime);
  }
  void AdvancePlainBody(float deltaTime) {
    if (RepeatsLastStep(deltaTime)) {
      currentTransform = lastStepResult_;
      return;
    }
    if (IsZeroBits(deltaTime) || MotionIsAllZero(myMotion)) return;
    AdvanceByNewStep(deltaTime);
  }
  // AdvancePlainBody(deltaTime), then the friction step of this class on myMotion.
  //
  // The friction step does nothing for a deltaTime == 0 or a motion that is all zero (-0 too), and
  // neither does the transform step: the two tests are made once. A repeated step has the motion
  // of the stored one, which is not all zero unless it is the empty stored step of a body never
  // stepped, which only a time of +0 matches; so after a match only the time is tested. The
  // transform step changes only currentTransform, not myMotion, shape or physicsDefinitions.
  [[gnu::always_inline]] void StepPlainBodyAndMotion(float deltaTime,
                                                     const PhysicsConstants& worldConstants) {
    // Read first: a caller that has just read the shape (the world's activity test) is not made to
    // read it again. After a new step it is read again, which is one load where keeping it across
    // the call would be a store and a load; the step does not change it.
    const Shape* body = shape.get();
    if (RepeatsLastStep(deltaTime)) {
      currentTransform = lastStepResult_;
      if (IsZeroBits(deltaTime)) return;
    } else {
      if (IsZeroBits(deltaTime) || MotionIsAllZero(myMotion)) return;
      AdvanceByNewStep(deltaTime);
      body = shape.get();
    }
    // No shape: the full step, which throws as it would.
    if (body == nullptr) return PhysicsBody::AdvanceMotion(deltaTime, worldConstants, myMotion);
    AdvanceMovingMotion(*body, deltaTime, worldConstants, myMotion, physicsDefinitions.get());
  }
  // The friction step of this class (AdvanceMotion(deltaTime, worldConstants, motion)) past its
  // test for no time and no motion and past its test for a shape: body and material are the body's
  // shape and physicsDefinitions. Its arguments come in the order of the general step it may pass
  // them on to.
  static void AdvanceMovingMotion(const Shape& body, float deltaTime, const PhysicsConstants& worldConstants,
                                  MotionParams& motion, const PhysicsBodyDefinition* material);
  // The lookup and the store behind them; the store is reached only for a deltaTime != 0 and a
  // motion that is not all zero.
  //
  // lastStep_ holds exactly these inputs, so lastStepResult_ is their step. The step is a pure
  // function of (deltaTime, currentTransform, myMotion): the same bits in give the same bits out
  // (-0 and 0 differ, a NaN equals its own bits). The time is compared first: it alone differs when
  // a step is cut at an impact. Before the first stored step lastStep_ holds a time of +0; an
  // advance that matches it is answered as AdvancePlainBody says.
  bool RepeatsLastStep(float deltaTime) const {
    if (std::memcmp(&lastStep_.deltaTime, &deltaTime, sizeof(float)) != 0) return false;
    return RepeatsLastInputs();
  }
  // The placement and the motion against the stored blocks.
  bool RepeatsLastInputs() const {
    const unsigned char* place = reinterpret_cast<const unsigned char*>(&currentTransform);
    const unsigned char* motion = reinterpret_cast<const unsigned char*>(&myMotion);
#if defined(__SSE2__)
    // Compared byte by byte; all equal when every byte of the mask is set.
    const auto load = [](const unsigned char* p) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    const auto stored = [](const unsigned char* p) {
      return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
    };
    const __m128i placement =
        _mm_and_si128(_mm_cmpeq_epi8(stored(lastStep_.from[0]), load(place)),
                      _mm_cmpeq_epi8(stored(lastStep_.from[1]), load(place + LastStep::kSecondPlaceBlock)));
    const __m128i motions = _mm_and_si128(
        _mm_cmpeq_epi8(stored(lastStep_.motion[0]), load(motion)),
        _mm_cmpeq_epi8(stored(lastStep_.motion[1]), load(motion + LastStep::kSecondMotionBlock)));
    return _mm_movemask_epi8(_mm_and_si128(placement, motions)) == 0xffff;
#else
    return std::memcmp(lastStep_.from[0], place, LastStep::kBlock) == 0 &&
           std::memcmp(lastStep_.from[1], place + LastStep::kSecondPlaceBlock, LastStep::kBlock) == 0 &&
           std::memcmp(lastStep_.motion[0], motion, LastStep::kBlock) == 0 &&
           std::memcmp(lastStep_.motion[1], motion + LastStep::kSecondMotionBlock, LastStep::kBlock) == 0;
#endif
  }
  // Stores these inputs and computes their step into lastStepResult_ and into into too (which may
  // be currentTransform).
  void StoreStep(float deltaTime, Transform& into);
  // StoreStep, then that step returned or applied to currentTransform. Out of line, so that the
  // operations that find a repeated step read it back without setting up a stack frame.
  Transform NewStepOfCurrentTransform(float deltaTime);
  void AdvanceByNewStep(float deltaTime);
  LastStep lastStep_{};
  Transform lastStepResult_{};
};

}  // namespace VQPhysics
