// Free integration, the sub-stepped prediction, the double precision path and the body's small
// operations (rolling test, clone, stop, validation, texts). Expected values are float32
// evaluations in the stated order of operations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "physics/line_shape.h"
#include "test_support.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using physics_bodies_test::MakeBall;
using physics_bodies_test::MakeCloth;
using physics_bodies_test::SameBits;
using VQPhysics::PhysicsBody;
using VQPhysics::PhysicsBodyType;

TEST(IntegrationTest, OneStepMovesAndTurns) {
  PhysicsBody body;
  body.myMotion.velocity = Vector3{1.0f, 0.0f, 0.0f};
  body.myMotion.angularVelocity = Vector3{0.0f, 0.0f, -10.0f};
  body.AdvanceTransform(0.01f);
  EXPECT_TRUE(SameBits(body.currentTransform.position, Vector3{0x1.47ae14p-7f, 0.0f, 0.0f}));
  // (0, 0, -0.04997917, 0.99875027): half of 0.1 rad about -z.
  EXPECT_TRUE(
      SameBits(body.currentTransform.rotation, Quaternion{0.0f, 0.0f, -0x1.996de8p-5f, 0x1.ff5c32p-1f}));
}

// Below 1e-5 rad the axis is the zero vector: the rotation is multiplied by (0, 0, 0, cos) = (0, 0, 0, 1).
TEST(IntegrationTest, TinyRotationStepKeepsTheRotation) {
  PhysicsBody body;
  body.currentTransform.rotation = Quaternion{0.0f, 0.6f, 0.0f, 0.8f};
  body.myMotion.angularVelocity = Vector3{0.0f, 0.0f, 1e-4f};
  body.AdvanceTransform(0.01f);
  EXPECT_TRUE(SameBits(body.currentTransform.rotation, Quaternion{0.0f, 0.6f, 0.0f, 0.8f}));
}

TEST(IntegrationTest, NegativeDeltaMovesBackwards) {
  PhysicsBody body;
  body.currentTransform.position = Vector3{1.0f, 0.0f, 2.0f};
  body.myMotion.velocity = Vector3{1.0f, 0.0f, -2.0f};
  EXPECT_TRUE(SameBits(body.TransformAfterDelta(-0.5f).position, Vector3{0.5f, 0.0f, 3.0f}));
}

// dt 0, or a motion of zeros (-0 counts), leaves every integration operation without effect.
TEST(IntegrationTest, NothingMovesWithoutTimeOrMotion) {
  const auto cloth = MakeCloth();
  struct Case {
    float dt;
    Vector3 v, w;
  };
  const Case cases[] = {{0.0f, {1.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}},
                        {0.01f, {-0.0f, 0.0f, -0.0f}, {0.0f, -0.0f, 0.0f}}};
  for (const Case& c : cases) {
    auto ball = MakeBall();
    ball->currentTransform.position = Vector3{0.25f, 0.0f, 0.5f};
    ball->myMotion.velocity = c.v;
    ball->myMotion.angularVelocity = c.w;
    const auto before = ball->currentTransform;
    ball->AdvanceTransform(c.dt);
    ball->AdvanceTransformIgnoreRotation(c.dt);
    ball->AdvanceTransformAndMotion(c.dt, 0.001f, cloth);
    EXPECT_TRUE(SameBits(ball->currentTransform.position, before.position));
    EXPECT_TRUE(SameBits(ball->currentTransform.rotation, before.rotation));
    EXPECT_TRUE(SameBits(ball->myMotion.velocity, c.v));
    EXPECT_TRUE(SameBits(ball->TransformAndMotionAfterDelta(c.dt, 0.001f, cloth).transform.position,
                         before.position));
  }
}

TEST(IntegrationTest, IgnoringRotationMovesThePositionOnly) {
  PhysicsBody body;
  body.myMotion.velocity = Vector3{1.0f, 0.0f, 0.0f};
  body.myMotion.angularVelocity = Vector3{0.0f, 0.0f, -10.0f};
  body.AdvanceTransformIgnoreRotation(0.01f);
  EXPECT_TRUE(SameBits(body.currentTransform.position, Vector3{0x1.47ae14p-7f, 0.0f, 0.0f}));
  EXPECT_TRUE(SameBits(body.currentTransform.rotation, Quaternion::identity()));
}

// A body that records the sub-steps the prediction hands to the integration rule.
class StepRecordingBody : public PhysicsBody {
 public:
  std::vector<float> steps;
  using PhysicsBody::TransformAfterDelta;
  Transform TransformAfterDelta(float deltaTime, const Transform& t, const MotionParams& m) override {
    steps.push_back(deltaTime);
    return PhysicsBody::TransformAfterDelta(deltaTime, t, m);
  }
};

struct SubStepCase {
  const char* name;
  float deltaTime;
  float integrationDelta;
  std::vector<float> expectedSteps;
};

class SubStepTest : public ::testing::TestWithParam<SubStepCase> {};

TEST_P(SubStepTest, SubSteps) {
  const SubStepCase& c = GetParam();
  StepRecordingBody body;
  auto sphere = std::make_shared<VQPhysics::SphereShape>();
  sphere->radius = 0.03f;
  body.shape = sphere;
  body.type = PhysicsBodyType::DynamicBody;
  body.myMotion.velocity = Vector3{1.0f, 0.0f, 0.0f};
  (void)body.TransformAndMotionAfterDelta(c.deltaTime, c.integrationDelta, MakeCloth());
  ASSERT_EQ(body.steps.size(), c.expectedSteps.size());
  for (std::size_t i = 0; i < c.expectedSteps.size(); ++i)
    EXPECT_TRUE(SameBits(body.steps[i], c.expectedSteps[i]));
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, SubStepTest,
    ::testing::Values(
        // 0.3 - 0.1 - 0.1 - 0.1 leaves 2^-26 in float32, so a fourth, tiny step follows.
        SubStepCase{"ThreeAndARemainder", 0.3f, 0.1f, {0.1f, 0.1f, 0.1f, 0x1p-26f}},
        SubStepCase{"ExactlyTwo", 0.2f, 0.1f, {0.1f, 0.1f}},
        SubStepCase{"ShorterThanOneStep", 0.05f, 0.1f, {0.05f}},
        SubStepCase{"NegativeTimeDoesNothing", -0.1f, 0.1f, {}},
        // A sub-step that cannot use up the time: the interval is taken in one stretch.
        SubStepCase{"ZeroDeltaInOneStretch", 0.3f, 0.0f, {0.3f}},
        SubStepCase{"NegativeDeltaInOneStretch", 0.3f, -0.1f, {0.3f}},
        SubStepCase{"NaNDeltaInOneStretch", 0.3f, kNaN, {0.3f}},
        // 1e4 - 1e-4 is 1e4 in float32: the remaining time stops falling after the first step.
        SubStepCase{"AbsorbedDeltaStops", 1e4f, 1e-4f, {1e-4f}}),
    [](const ::testing::TestParamInfo<SubStepCase>& info) { return std::string(info.param.name); });

// The prediction moves with the motion at the start of each sub-step, then runs the friction model
// over the same sub-step; it equals stepping the body by hand and leaves the body as it was.
TEST(PredictionTest, SubSteppedPredictionEqualsStepping) {
  const auto cloth = MakeCloth();
  auto ball = MakeBall();
  ball->currentTransform.position = Vector3{0.5f, 0.0f, 0.25f};
  ball->myMotion.velocity = Vector3{1.0f, 0.0f, 0.5f};
  ball->myMotion.angularVelocity = Vector3{0.0f, 3.0f, 0.0f};
  const auto startTransform = ball->currentTransform;
  const auto startMotion = ball->myMotion;

  const auto predicted = ball->TransformAndMotionAfterDelta(0.05f, 0.01f, cloth);
  const Vector3 expectPos{0x1.18b396p-1f, 0.0f, 0x1.18b396p-2f};
  const Quaternion expectRot{0x1.3cda58p-5f, 0x1.1df79ep-4f, -0x1.266c1cp-4f, 0x1.fd09b8p-1f};
  const Vector3 expectV{0x1.d3134cp-1f, 0.0f, 0x1.d3134cp-2f};
  const Vector3 expectW{0x1.d3f6dcp+1f, 0x1.400004p+1f, -0x1.d3f6dcp+2f};
  EXPECT_TRUE(SameBits(predicted.transform.position, expectPos));
  EXPECT_TRUE(SameBits(predicted.transform.rotation, expectRot));
  EXPECT_TRUE(SameBits(predicted.motion.velocity, expectV));
  EXPECT_TRUE(SameBits(predicted.motion.angularVelocity, expectW));
  EXPECT_TRUE(SameBits(ball->currentTransform.position, startTransform.position));
  EXPECT_TRUE(SameBits(ball->myMotion.velocity, startMotion.velocity));

  // The predicting form answers the same transform; with integration time 0 it is one plain step.
  EXPECT_TRUE(SameBits(ball->TransformAfterDelta(0.05f, 0.01f, cloth).position, expectPos));
  EXPECT_TRUE(SameBits(ball->TransformAfterDelta(0.05f, 0.0f, cloth).position,
                       ball->TransformAfterDelta(0.05f).position));

  for (int i = 0; i < 5; ++i) {
    ball->AdvanceTransform(0.01f);
    ball->AdvanceMotion(0.01f, cloth);
  }
  EXPECT_TRUE(SameBits(ball->currentTransform.position, expectPos));
  EXPECT_TRUE(SameBits(ball->currentTransform.rotation, expectRot));
  EXPECT_TRUE(SameBits(ball->myMotion.velocity, expectV));
  EXPECT_TRUE(SameBits(ball->myMotion.angularVelocity, expectW));

  // Applying the prediction to the body gives the same state.
  auto again = MakeBall();
  again->currentTransform = startTransform;
  again->myMotion = startMotion;
  again->AdvanceTransformAndMotion(0.05f, 0.01f, cloth);
  EXPECT_TRUE(SameBits(again->currentTransform.position, expectPos));
  EXPECT_TRUE(SameBits(again->myMotion.angularVelocity, expectW));
}

TEST(PrecisePathTest, DoubleStepAndRoundTrip) {
  PhysicsBody body;
  body.currentTransform.position = Vector3{0.1f, 0.0f, 0.2f};
  body.myMotion.velocity = Vector3{1.0f, 0.0f, 0.0f};
  body.myMotion.angularVelocity = Vector3{0.0f, 0.0f, -10.0f};
  // Before the copy is taken it is all zero, rotation included.
  EXPECT_TRUE(SameBits(body.preciseCurrentTransform.rotation, Quaternion{}));
  body.SetPreciseMotionAndTransformFromCurrent();
  EXPECT_EQ(body.preciseCurrentTransform.position.x, static_cast<double>(0.1f));
  body.AdvancePreciseTransform(0.01);
  // 0.1f widened plus 0.01 in double, then narrowed once.
  EXPECT_EQ(body.preciseCurrentTransform.position.x, static_cast<double>(0.1f) + 0.01);
  // The angle comes from the double product -10 * 0.01 = -0.1, narrowed: 0.1f, where the float
  // path's -10 * 0.01f rounds to the float below; so z ends 2 ulp away from the float step's.
  const Quaternion expectRot{0.0f, 0.0f, -0x1.996deap-5f, 0x1.ff5c32p-1f};
  EXPECT_TRUE(SameBits(body.preciseCurrentTransform.rotation, expectRot));
  body.SetCurrentParamsFromPrecise();
  EXPECT_TRUE(SameBits(body.currentTransform.position,
                       Vector3{static_cast<float>(static_cast<double>(0.1f) + 0.01), 0.0f, 0.2f}));
  EXPECT_TRUE(SameBits(body.currentTransform.rotation, expectRot));
  EXPECT_TRUE(SameBits(body.myMotion.angularVelocity, Vector3{0.0f, 0.0f, -10.0f}));
}

TEST(BodyTest, RollingTest) {
  auto ball = MakeBall();
  EXPECT_FALSE(ball->isRolling());  // at rest
  ball->myMotion.velocity = Vector3{0.5f, 0.0f, 0.0f};
  EXPECT_FALSE(ball->isRolling());  // no spin: slides
  ball->myMotion.angularVelocity = Vector3{0.0f, 0.0f, 0.0f - 0.5f / 0.03f};
  EXPECT_TRUE(ball->isRolling());
  ball->myMotion.angularVelocity = Vector3{0.0f, 0.0f, 0.5f / 0.03f};
  EXPECT_FALSE(ball->isRolling());  // spinning against the motion
}

TEST(BodyTest, DefaultsAndTypeFlag) {
  PhysicsBody body;
  EXPECT_TRUE(SameBits(body.currentTransform.rotation, Quaternion::identity()));
  EXPECT_TRUE(body.isActive);
  EXPECT_EQ(body.type, PhysicsBodyType::StaticBody);
  ASSERT_NE(body.physicsDefinitions, nullptr);
  EXPECT_EQ(body.shape, nullptr);
  EXPECT_EQ(body.ID, 0);
  // The flag reads true for a dynamic body, as the game code knows it.
  EXPECT_FALSE(body.IsStaticBody());
  body.type = PhysicsBodyType::DynamicBody;
  EXPECT_TRUE(body.IsStaticBody());
  // Each body gets a material of its own.
  PhysicsBody other;
  EXPECT_NE(other.physicsDefinitions, body.physicsDefinitions);
}

TEST(BodyTest, CloneSharesShapeAndMaterialButNotTheId) {
  auto ball = MakeBall();
  ball->ID = 7;
  ball->tag = "cue";
  ball->isActive = false;
  ball->userData = std::make_shared<int>(42);
  ball->currentTransform.position = Vector3{1.0f, 2.0f, 3.0f};
  ball->myMotion.velocity = Vector3{4.0f, 5.0f, 6.0f};
  ball->SetPreciseMotionAndTransformFromCurrent();
  auto copy = ball->Clone();
  EXPECT_EQ(copy->ID, 0);
  EXPECT_EQ(copy->shape, ball->shape);
  EXPECT_EQ(copy->physicsDefinitions, ball->physicsDefinitions);
  EXPECT_EQ(copy->tag, "cue");
  EXPECT_FALSE(copy->isActive);
  EXPECT_EQ(copy->type, PhysicsBodyType::DynamicBody);
  EXPECT_EQ(copy->GetUserData<int>(), ball->GetUserData<int>());
  EXPECT_EQ(copy->GetUserData<float>(), nullptr);
  EXPECT_TRUE(SameBits(copy->currentTransform.position, Vector3{1.0f, 2.0f, 3.0f}));
  EXPECT_TRUE(SameBits(copy->myMotion.velocity, Vector3{4.0f, 5.0f, 6.0f}));
  EXPECT_EQ(copy->preciseCurrentTransform.position.z, 3.0);
  EXPECT_EQ(copy->myPreciseMotion.velocity.y, 5.0);
  EXPECT_NE(copy->GetShape<VQPhysics::SphereShape>(), nullptr);
  EXPECT_EQ(copy->GetShape<VQPhysics::LineShape>(), nullptr);
  copy->Stop();
  EXPECT_FALSE(copy->myMotion.isMoving());
  EXPECT_TRUE(ball->myMotion.isMoving());
}

struct ValidationCase {
  const char* name;
  PhysicsBodyType type;
  int shapeKind;  // 0 none, 1 sphere, 2 segment
  float radius, mass;
  bool valid;
};

class ValidationTest : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ValidationTest, Validate) {
  const ValidationCase& c = GetParam();
  PhysicsBody body;
  body.type = c.type;
  if (c.shapeKind == 1) {
    auto s = std::make_shared<VQPhysics::SphereShape>();
    s->radius = c.radius;
    s->mass = c.mass;
    body.shape = s;
  } else if (c.shapeKind == 2) {
    body.shape = std::make_shared<VQPhysics::LineShape>();
  }
  if (c.valid) {
    EXPECT_NO_THROW(body.ValidateForSimulation());
  } else {
    EXPECT_THROW(body.ValidateForSimulation(), VQPhysics::InvalidPhysicsBodyError);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidationTest,
    ::testing::Values(ValidationCase{"Ball", PhysicsBodyType::DynamicBody, 1, 0.03f, 0.17f, true},
                      ValidationCase{"StaticSegment", PhysicsBodyType::StaticBody, 2, 0.0f, 0.0f, true},
                      // A static sphere is never integrated: its radius does not matter.
                      ValidationCase{"StaticZeroSphere", PhysicsBodyType::StaticBody, 1, 0.0f, 0.0f, true},
                      ValidationCase{"NoShape", PhysicsBodyType::StaticBody, 0, 0.0f, 0.0f, false},
                      ValidationCase{"DynamicNoShape", PhysicsBodyType::DynamicBody, 0, 0.0f, 0.0f, false},
                      ValidationCase{"DynamicSegment", PhysicsBodyType::DynamicBody, 2, 0.0f, 0.0f, false},
                      ValidationCase{"ZeroRadius", PhysicsBodyType::DynamicBody, 1, 0.0f, 0.17f, false},
                      ValidationCase{"RadiusAtTheLimit", PhysicsBodyType::DynamicBody, 1, 1e-5f, 0.17f,
                                     false},
                      ValidationCase{"NegativeRadius", PhysicsBodyType::DynamicBody, 1, -0.03f, 0.17f, false},
                      ValidationCase{"ZeroMass", PhysicsBodyType::DynamicBody, 1, 0.03f, 0.0f, false},
                      ValidationCase{"NaNMass", PhysicsBodyType::DynamicBody, 1, 0.03f, kNaN, false}),
    [](const ::testing::TestParamInfo<ValidationCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(BodyTest, Text) {
  auto ball = MakeBall();
  ball->tag = "cue";
  ball->currentTransform.position = Vector3{0.5f, 0.0f, -1.25f};
  ball->myMotion.velocity = Vector3{1.0f, 0.0f, 0.0f};
  ball->myMotion.angularVelocity = Vector3{0.0f, 2.5f, 0.0f};
  ball->physicsDefinitions->dynamicFrictionCoefficient = 0.2f;
  EXPECT_EQ(ball->StatsToString(),
            "type=DynamicBody\n"
            "isActive=True\n"
            "tag=cue\n"
            "currentTransform\n"
            "position=0.5,0,-1.25\n"
            "rotation=0,0,0,1\n"
            "myMotion: velocity=1,0,0\n"
            "angularVelocity=0,2.5,0\n"
            "shape: Sphere\n"
            "radius=0.03\n"
            "position=0,0,0\n"
            "physicsDefinitions: dynamicFrictionCoefficient=0.2\n" +
                ball->physicsDefinitions->StatsToString().substr(
                    std::string("dynamicFrictionCoefficient=0.2\n").size()));
  PhysicsBody bare;
  bare.isActive = false;
  const std::string text = bare.StatsToString();
  EXPECT_EQ(text.substr(0, 40), "type=StaticBody\nisActive=False\ntag=\ncurr");
  EXPECT_NE(text.find("shape: physicsDefinitions: "), std::string::npos);  // no shape: empty shape text
}

}  // namespace
