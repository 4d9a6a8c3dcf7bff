// The world's step of a body, StepTransformAndMotion: exactly StepTransform and then AdvanceMotion,
// to the bit, whether the stored step answers it or not, and through the overrides of a derived body.
// Also the cluster resolution's step of a plain body, StepPlainBodyByTime: exactly StepTransform.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "test_support.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using physics_bodies_test::MakeBall;
using physics_bodies_test::MakeCloth;
using physics_bodies_test::SameBits;
using VQPhysics::PhysicsBody;

// The placement and the motion of two bodies have the same bits; the first part that differs is named.
::testing::AssertionResult SameState(const PhysicsBody& tested, const PhysicsBody& reference) {
  if (!SameBits(tested.currentTransform.position, reference.currentTransform.position))
    return ::testing::AssertionFailure() << "positions differ";
  if (!SameBits(tested.currentTransform.rotation, reference.currentTransform.rotation))
    return ::testing::AssertionFailure() << "rotations differ";
  if (!SameBits(tested.myMotion.velocity, reference.myMotion.velocity))
    return ::testing::AssertionFailure() << "velocities differ";
  if (!SameBits(tested.myMotion.angularVelocity, reference.myMotion.angularVelocity))
    return ::testing::AssertionFailure() << "spins differ";
  return ::testing::AssertionSuccess();
}

// What happens to the body between its prediction (if any) and the step.
enum class Before {
  Nothing,             // never predicted: the empty stored step, or none that matches
  Predicted,           // the prediction of this very step: the stored step answers it
  PredictedOtherTime,  // a prediction for another time
  PredictedThenSpun,   // predicted, then the spin changed (as an impact changes it)
  PredictedThenMoved,  // predicted, then the placement changed
  PredictedThenStopped,
};

struct StepCase {
  const char* name;
  float deltaTime;
  Vector3 position;
  Vector3 velocity;
  Vector3 spin;
  Before before;
};

void Prepare(PhysicsBody& body, const StepCase& c) {
  body.currentTransform.position = c.position;
  body.currentTransform.rotation = Quaternion{0.1f, -0.2f, 0.3f, 0.927361849f};
  body.myMotion.velocity = c.velocity;
  body.myMotion.angularVelocity = c.spin;
  const VQPhysics::PhysicsConstants cloth = MakeCloth();
  switch (c.before) {
    case Before::Nothing:
      break;
    case Before::Predicted:
      body.PredictTransform(c.deltaTime, 0.0f, cloth);
      break;
    case Before::PredictedOtherTime:
      body.PredictTransform(c.deltaTime * 0.5f, 0.0f, cloth);
      break;
    case Before::PredictedThenSpun:
      body.PredictTransform(c.deltaTime, 0.0f, cloth);
      body.myMotion.angularVelocity.y = body.myMotion.angularVelocity.y + 1.0f;
      break;
    case Before::PredictedThenMoved:
      body.PredictTransform(c.deltaTime, 0.0f, cloth);
      body.currentTransform.position.z = -0.0f;
      break;
    case Before::PredictedThenStopped:
      body.PredictTransform(c.deltaTime, 0.0f, cloth);
      body.Stop();
      break;
  }
}

TEST(StepTransformAndMotionTest, IsTheTransformStepThenTheFrictionStep) {
  const float dt = 1.0f / 120.0f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Vector3 at{0.25f, 0.0f, -0.5f};
  const Vector3 sliding{1.5f, 0.0f, 0.4f};
  const Vector3 backspin{-20.0f, 3.0f, 5.0f};
  // v = (1, 0, 0) rolls with omega.z = -v.x / R for R = 0.03.
  const Vector3 rolling{1.0f, 0.0f, 0.0f};
  const Vector3 rollingSpin{0.0f, 0.0f, -33.3333321f};
  const StepCase cases[] = {
      {"sliding, not predicted", dt, at, sliding, backspin, Before::Nothing},
      {"sliding, predicted", dt, at, sliding, backspin, Before::Predicted},
      {"sliding, predicted for another time", dt, at, sliding, backspin, Before::PredictedOtherTime},
      {"sliding, spin changed after the prediction", dt, at, sliding, backspin, Before::PredictedThenSpun},
      {"sliding, moved after the prediction", dt, at, sliding, backspin, Before::PredictedThenMoved},
      {"stopped after the prediction", dt, at, sliding, backspin, Before::PredictedThenStopped},
      {"rolling, predicted", dt, at, rolling, rollingSpin, Before::Predicted},
      {"rolling, not predicted", dt, at, rolling, rollingSpin, Before::Nothing},
      {"spin only, predicted", dt, at, Vector3{}, Vector3{0.0f, 4.0f, 0.0f}, Before::Predicted},
      {"motion of -0 only", dt, at, Vector3{-0.0f, 0.0f, -0.0f}, Vector3{0.0f, -0.0f, 0.0f},
       Before::Predicted},
      {"time +0, moving", 0.0f, at, sliding, backspin, Before::Predicted},
      {"time -0, moving", -0.0f, at, sliding, backspin, Before::Nothing},
      // A placement and a motion of all zero bits at a time of +0: the empty stored step's inputs.
      {"all zero bits", 0.0f, Vector3{}, Vector3{}, Vector3{}, Before::Nothing},
      {"denormal time", std::numeric_limits<float>::denorm_min(), at, sliding, backspin, Before::Predicted},
      {"negative time", -dt, at, sliding, backspin, Before::Predicted},
      {"NaN velocity", dt, at, Vector3{nan, 0.0f, 0.1f}, backspin, Before::Predicted},
      {"NaN time", nan, at, sliding, backspin, Before::Predicted},
  };
  const VQPhysics::PhysicsConstants cloth = MakeCloth();
  for (const StepCase& c : cases) {
    auto tested = MakeBall();
    auto reference = MakeBall();
    Prepare(*tested, c);
    Prepare(*reference, c);
    tested->StepTransformAndMotion(c.deltaTime, cloth);
    reference->StepTransform(c.deltaTime);
    reference->AdvanceMotion(c.deltaTime, cloth);
    EXPECT_TRUE(SameState(*tested, *reference)) << c.name;
    // The stored step is the same too: the next prediction reads the same answer.
    EXPECT_TRUE(SameBits(tested->PredictTransform(c.deltaTime, 0.0f, cloth).position,
                         reference->PredictTransform(c.deltaTime, 0.0f, cloth).position))
        << c.name;
  }
}

// The broad phase's prediction in place, PredictTransformInto, is exactly what PredictTransform
// returns, through the override of a derived body too.
//
// A body whose prediction is its own: a fixed placement, and a count of the calls.
class OwnPredictionBody : public PhysicsBody {
 public:
  Transform TransformAfterDelta(float, float, const VQPhysics::PhysicsConstants&) override {
    ++predictions;
    return Transform{Vector3{7.0f, 8.0f, 9.0f}, Quaternion{0.0f, 0.0f, 0.0f, 1.0f}};
  }
  using PhysicsBody::TransformAfterDelta;
  int predictions = 0;
};

TEST(StepTransformAndMotionTest, APredictionInPlaceIsThePredictionReturned) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float dt = 1.0f / 120.0f;
  struct Row {
    const char* name;
    Vector3 position;
    float deltaTime;
    float integrationTime;
    Vector3 velocity;
    bool ownPrediction;
  };
  // A step of no time would turn -0 into +0: a placement at -0 tells it from no step.
  const Vector3 at{0.25f, 0.03f, -0.5f};
  const Vector3 atZero{-0.0f, 0.03f, -0.0f};
  const Row rows[] = {
      {"moving", at, dt, 0.0f, Vector3{1.5f, 0.0f, -0.5f}, false},
      {"at rest", at, dt, 0.0f, Vector3{}, false},
      {"at rest with -0", atZero, dt, 0.0f, Vector3{-0.0f, 0.0f, -0.0f}, false},
      {"no time", atZero, 0.0f, 0.0f, Vector3{1.5f, 0.0f, -0.5f}, false},
      {"a time of -0", atZero, -0.0f, 0.0f, Vector3{1.5f, 0.0f, -0.5f}, false},
      {"NaN time", at, nan, 0.0f, Vector3{1.5f, 0.0f, -0.5f}, false},
      {"NaN velocity", at, dt, 0.0f, Vector3{nan, 0.0f, 0.0f}, false},
      {"sub-stepped", at, dt, dt / 8.0f, Vector3{1.5f, 0.0f, -0.5f}, false},
      {"an integration time of -0", at, dt, -0.0f, Vector3{1.5f, 0.0f, -0.5f}, false},
      {"a body with its own prediction", at, dt, 0.0f, Vector3{1.5f, 0.0f, -0.5f}, true},
      {"a body with its own prediction, sub-stepped", at, dt, dt / 8.0f, Vector3{1.5f, 0.0f, -0.5f}, true},
  };
  const VQPhysics::PhysicsConstants cloth = MakeCloth();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<PhysicsBody> tested;
    std::unique_ptr<PhysicsBody> reference;
    if (row.ownPrediction) {
      tested = std::make_unique<OwnPredictionBody>();
      reference = std::make_unique<OwnPredictionBody>();
    } else {
      tested = MakeBall();
      reference = MakeBall();
    }
    for (PhysicsBody* b : {tested.get(), reference.get()}) {
      b->currentTransform.position = row.position;
      b->currentTransform.rotation = Quaternion{0.1f, -0.2f, 0.3f, 0.927361849f};
      b->myMotion.velocity = row.velocity;
      b->myMotion.angularVelocity = Vector3{4.0f, -6.0f, 1.5f};
    }
    // Whatever the slot held before is overwritten.
    PhysicsBody::Transform into{Vector3{nan, nan, nan}, Quaternion{nan, nan, nan, nan}};
    tested->PredictTransformInto(row.deltaTime, row.integrationTime, cloth, into);
    const PhysicsBody::Transform expected =
        reference->PredictTransform(row.deltaTime, row.integrationTime, cloth);
    EXPECT_TRUE(SameBits(into.position, expected.position));
    EXPECT_TRUE(SameBits(into.rotation, expected.rotation));
    // The body itself is not moved.
    EXPECT_TRUE(SameBits(tested->currentTransform.position, reference->currentTransform.position));
    if (row.ownPrediction) {
      EXPECT_EQ(static_cast<OwnPredictionBody&>(*tested).predictions, 1);
    }
  }
}

// Both steps of a long run, each predicted first as the world does, stay those of the two calls.
TEST(StepTransformAndMotionTest, ARunOfPredictedStepsMatchesTheTwoCalls) {
  const VQPhysics::PhysicsConstants cloth = MakeCloth();
  auto tested = MakeBall();
  auto reference = MakeBall();
  for (PhysicsBody* b : {tested.get(), reference.get()}) {
    b->myMotion.velocity = Vector3{0.2f, 0.0f, -0.1f};
    b->myMotion.angularVelocity = Vector3{4.0f, -6.0f, 1.5f};
  }
  const float dt = 1.0f / 120.0f;
  for (int i = 0; i < 600; ++i) {
    const PhysicsBody::Transform a = tested->PredictTransform(dt, 0.0f, cloth);
    const PhysicsBody::Transform b = reference->PredictTransform(dt, 0.0f, cloth);
    ASSERT_TRUE(SameBits(a.position, b.position)) << "step " << i;
    tested->StepTransformAndMotion(dt, cloth);
    reference->StepTransform(dt);
    reference->AdvanceMotion(dt, cloth);
    ASSERT_TRUE(SameState(*tested, *reference)) << "step " << i;
  }
  // The ball has come to rest on the way, and the rest of the run kept it there.
  EXPECT_EQ(tested->myMotion.velocity.x, 0.0f);
  EXPECT_EQ(tested->myMotion.velocity.z, 0.0f);
}

// The plain body's transform step for a time known not to be zero, StepPlainBodyByTime: exactly
// StepTransform, to the bit, for the placement and for the stored step the next prediction reads.
TEST(StepTransformAndMotionTest, ThePlainStepForATimeNotZeroIsStepTransform) {
  const float dt = 1.0f / 120.0f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Vector3 at{0.25f, 0.0f, -0.5f};
  const Vector3 sliding{1.5f, 0.0f, 0.4f};
  const Vector3 backspin{-20.0f, 3.0f, 5.0f};
  const StepCase cases[] = {
      {"not predicted", dt, at, sliding, backspin, Before::Nothing},
      {"predicted", dt, at, sliding, backspin, Before::Predicted},
      {"predicted for another time", dt, at, sliding, backspin, Before::PredictedOtherTime},
      {"spin changed after the prediction", dt, at, sliding, backspin, Before::PredictedThenSpun},
      {"moved after the prediction", dt, at, sliding, backspin, Before::PredictedThenMoved},
      {"stopped after the prediction", dt, at, sliding, backspin, Before::PredictedThenStopped},
      {"resting, not predicted", dt, at, Vector3{}, Vector3{}, Before::Nothing},
      // A step by no motion would turn these into +0.
      {"resting at -0", dt, Vector3{-0.0f, -0.0f, -0.0f}, Vector3{}, Vector3{}, Before::Nothing},
      {"motion of -0 only", dt, at, Vector3{-0.0f, 0.0f, -0.0f}, Vector3{0.0f, -0.0f, 0.0f},
       Before::Predicted},
      // The inputs of the empty stored step but for the time.
      {"all zero bits but the time", dt, Vector3{}, Vector3{}, Vector3{}, Before::Nothing},
      {"spin only, predicted", dt, at, Vector3{}, Vector3{0.0f, 4.0f, 0.0f}, Before::Predicted},
      {"denormal time", std::numeric_limits<float>::denorm_min(), at, sliding, backspin, Before::Predicted},
      {"negative time", -dt, at, sliding, backspin, Before::Nothing},
      {"NaN velocity", dt, at, Vector3{nan, 0.0f, 0.1f}, backspin, Before::Predicted},
      {"NaN time", nan, at, sliding, backspin, Before::Predicted},
  };
  const VQPhysics::PhysicsConstants cloth = MakeCloth();
  for (const StepCase& c : cases) {
    auto tested = MakeBall();
    auto reference = MakeBall();
    Prepare(*tested, c);
    Prepare(*reference, c);
    tested->StepPlainBodyByTime(c.deltaTime);
    reference->StepTransform(c.deltaTime);
    EXPECT_TRUE(SameState(*tested, *reference)) << c.name;
    const PhysicsBody::Transform next = tested->PredictTransform(c.deltaTime, 0.0f, cloth);
    const PhysicsBody::Transform expected = reference->PredictTransform(c.deltaTime, 0.0f, cloth);
    EXPECT_TRUE(SameBits(next.position, expected.position)) << c.name;
    EXPECT_TRUE(SameBits(next.rotation, expected.rotation)) << c.name;
    // The step the stored one answers: the same bits again.
    tested->StepPlainBodyByTime(c.deltaTime);
    reference->StepTransform(c.deltaTime);
    EXPECT_TRUE(SameBits(tested->currentTransform.position, reference->currentTransform.position)) << c.name;
    EXPECT_TRUE(SameBits(tested->currentTransform.rotation, reference->currentTransform.rotation)) << c.name;
  }
}

TEST(StepTransformAndMotionTest, ABodyWithoutShapeThrowsAfterItsTransformStep) {
  const VQPhysics::PhysicsConstants cloth = MakeCloth();
  auto body = MakeBall();
  body->myMotion.velocity = Vector3{1.0f, 0.0f, 0.0f};
  body->PredictTransform(0.01f, 0.0f, cloth);
  body->shape = nullptr;
  EXPECT_THROW(body->StepTransformAndMotion(0.01f, cloth), VQPhysics::InvalidPhysicsBodyError);
  EXPECT_TRUE(SameBits(body->currentTransform.position, Vector3{0.01f, 0.0f, 0.0f}));
}

// A resting body is not stepped at all, so nothing is asked of its material: also not when its
// inputs are the very bits of the empty stored step of a body never stepped.
TEST(StepTransformAndMotionTest, ARestingBodyWithoutMaterialIsLeftAsItIs) {
  const VQPhysics::PhysicsConstants cloth = MakeCloth();
  for (const float dt : {0.0f, -0.0f, 0.01f}) {
    auto body = MakeBall();
    body->currentTransform = PhysicsBody::Transform{};
    body->physicsDefinitions = nullptr;
    EXPECT_NO_THROW(body->StepTransformAndMotion(dt, cloth)) << dt;
    EXPECT_TRUE(SameBits(body->currentTransform.position, Vector3{})) << dt;
    EXPECT_TRUE(SameBits(body->myMotion.angularVelocity, Vector3{})) << dt;
  }
}

// A derived body gets its own advance and its own friction step, in that order.
class OwnStepsBody : public PhysicsBody {
 public:
  int advances = 0;
  int frictionSteps = 0;
  int frictionStepsAtAdvance = -1;
  using PhysicsBody::AdvanceMotion;
  void AdvanceTransform(float) override {
    ++advances;
    frictionStepsAtAdvance = frictionSteps;
  }
  void AdvanceMotion(float, const VQPhysics::PhysicsConstants&) override { ++frictionSteps; }
};

TEST(StepTransformAndMotionTest, ADerivedBodyGetsItsOverridesInOrder) {
  OwnStepsBody body;
  body.type = VQPhysics::PhysicsBodyType::DynamicBody;
  body.shape = MakeBall()->shape;
  body.myMotion.velocity = Vector3{1.0f, 0.0f, 0.0f};
  const Vector3 start = body.currentTransform.position;
  body.StepTransformAndMotion(0.01f, MakeCloth());
  body.StepTransformAndMotion(0.0f, MakeCloth());
  EXPECT_EQ(body.advances, 2);
  EXPECT_EQ(body.frictionSteps, 2);
  EXPECT_EQ(body.frictionStepsAtAdvance, 1);
  EXPECT_TRUE(SameBits(body.currentTransform.position, start));
  EXPECT_TRUE(SameBits(body.myMotion.velocity, Vector3{1.0f, 0.0f, 0.0f}));
}

}  // namespace
