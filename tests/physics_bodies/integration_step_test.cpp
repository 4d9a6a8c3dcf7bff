// The integration step's shortcuts: the one-call sine and cosine of the half angle, the stored last
// step of a plain body (read back only while every input is the same, bit for bit), and the bodies
// of derived classes, whose own integration rule runs on every step.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

#include "physics/math/float_math.h"
#include "test_support.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using physics_bodies_test::MakeBall;
using physics_bodies_test::MakeCloth;
using physics_bodies_test::SameBits;
using VQPhysics::FloatMath;
using VQPhysics::PhysicsBody;

// SinCos must give Sin and Cos to the last bit, NaN payloads included, or the integration step would
// turn balls differently from the two-call form. A prime stride visits about a million bit patterns
// spread over every exponent and sign; the list adds the edges.
TEST(SinCosTest, SameBitsAsSinAndCos) {
  std::vector<std::uint32_t> patterns = {0x00000000u, 0x80000000u, 0x00000001u, 0x007fffffu, 0x00800000u,
                                         0x3f000000u, 0x3f800000u, 0x3fc90fdbu, 0x40490fdbu, 0x4b800000u,
                                         0x4b800001u, 0x7f7fffffu, 0x7f800000u, 0xff800000u, 0x7fc00000u,
                                         0xffc00000u, 0x7f800001u, 0x7fc12345u};
  for (std::uint64_t u = 0; u <= 0xffffffffu; u += 4093u) patterns.push_back(static_cast<std::uint32_t>(u));
  int differing = 0;
  for (std::uint32_t bits : patterns) {
    const float x = std::bit_cast<float>(bits);
    float s = 0.0f;
    float c = 0.0f;
    FloatMath::SinCos(x, s, c);
    const bool same = std::bit_cast<std::uint32_t>(s) == std::bit_cast<std::uint32_t>(FloatMath::Sin(x)) &&
                      std::bit_cast<std::uint32_t>(c) == std::bit_cast<std::uint32_t>(FloatMath::Cos(x));
    if (!same && ++differing <= 5) ADD_FAILURE() << std::hexfloat << "SinCos differs at " << x;
  }
  EXPECT_EQ(differing, 0);
}

// The integration rule as stated, one rounded operation after the other, with the two-call sine
// and cosine: the step of the body must equal it to the last bit.
PhysicsBody::Transform StatedStep(float dt, const PhysicsBody::Transform& t,
                                  const PhysicsBody::MotionParams& m) {
  const Vector3& v = m.velocity;
  const Vector3& o = m.angularVelocity;
  const Vector3 w{o.x * dt, o.y * dt, o.z * dt};
  const float theta = std::sqrt((w.y * w.y + w.x * w.x) + w.z * w.z);
  Vector3 axis{};
  if (theta > 1e-5f) axis = Vector3{w.x / theta, w.y / theta, w.z / theta};
  const float half = theta * 0.5f;
  const float s = FloatMath::Sin(half);
  const Quaternion q{s * axis.x, s * axis.y, s * axis.z, FloatMath::Cos(half)};
  const Quaternion& r = t.rotation;
  PhysicsBody::Transform next;
  next.position = Vector3{t.position.x + v.x * dt, t.position.y + v.y * dt, t.position.z + v.z * dt};
  next.rotation.x = ((q.w * r.x + q.x * r.w) + q.y * r.z) - q.z * r.y;
  next.rotation.y = ((q.w * r.y + q.y * r.w) + q.z * r.x) - q.x * r.z;
  next.rotation.z = ((q.w * r.z + q.z * r.w) + q.x * r.y) - q.y * r.x;
  next.rotation.w = ((q.w * r.w - q.x * r.x) - q.y * r.y) - q.z * r.z;
  return next;
}

// Random placements and motions over many magnitudes, signed zeros, subnormals and infinities
// among them; the NaNs that the infinities give must match to the bit as well.
TEST(IntegrationRuleTest, StepEqualsTheStatedRule) {
  std::mt19937 random(20261231u);
  const float specials[] = {0.0f, -0.0f, 1e-40f, -1e-40f, 1e-5f,
                            1.0f, -1.0f, 3e38f,  -3e38f,  std::numeric_limits<float>::infinity()};
  const auto pick = [&]() {
    const std::uint32_t kind = random() % 8u;
    if (kind == 0) return specials[random() % std::size(specials)];
    const float unit = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
    return std::ldexp(unit, static_cast<int>(random() % 40u) - 20);
  };
  int differing = 0;
  for (int i = 0; i < 200000; ++i) {
    PhysicsBody::Transform t;
    t.position = Vector3{pick(), pick(), pick()};
    t.rotation = Quaternion{pick(), pick(), pick(), pick()};
    PhysicsBody::MotionParams m;
    m.velocity = Vector3{pick(), pick(), pick()};
    m.angularVelocity = Vector3{pick(), pick(), pick()};
    const float dt = (i % 3 == 0) ? pick() : 1.0f / 120.0f;
    if (dt == 0.0f) continue;
    PhysicsBody body;
    const PhysicsBody::Transform got = body.PhysicsBody::TransformAfterDelta(dt, t, m);
    const PhysicsBody::Transform want = StatedStep(dt, t, m);
    const float g[7] = {got.position.x, got.position.y, got.position.z, got.rotation.x,
                        got.rotation.y, got.rotation.z, got.rotation.w};
    const float e[7] = {want.position.x, want.position.y, want.position.z, want.rotation.x,
                        want.rotation.y, want.rotation.z, want.rotation.w};
    for (int k = 0; k < 7; ++k) {
      const bool same = std::bit_cast<std::uint32_t>(g[k]) == std::bit_cast<std::uint32_t>(e[k]);
      if (!same && ++differing <= 5)
        ADD_FAILURE() << std::hexfloat << "component " << k << ": " << g[k] << " vs " << e[k];
    }
  }
  EXPECT_EQ(differing, 0);
}

// A moving, turning ball away from the identity rotation, so that every input word reaches the result.
void SetMovingState(PhysicsBody& body) {
  body.currentTransform.position = Vector3{0.25f, 0.03f, -0.5f};
  body.currentTransform.rotation = Quaternion{0.1f, 0.7f, -0.1f, 0.7f};
  body.myMotion.velocity = Vector3{1.5f, 0.0f, -0.75f};
  body.myMotion.angularVelocity = Vector3{20.0f, -3.0f, 40.0f};
}

struct StepInputChange {
  const char* name;
  std::function<void(PhysicsBody&, float&)> change;
  friend void PrintTo(const StepInputChange& c, std::ostream* out) { *out << c.name; }
};

class RepeatedStepTest : public ::testing::TestWithParam<StepInputChange> {};

// After a step has been stored, a change of any one input - the time, a word of the placement or of
// the motion, a zero to -0, a NaN - gives the step of the new inputs, by each operation that reads it.
TEST_P(RepeatedStepTest, ChangedInputIsStepped) {
  const float dt0 = 1.0f / 120.0f;
  auto body = MakeBall();
  SetMovingState(*body);
  (void)body->TransformAfterDelta(dt0);
  (void)body->TransformAfterDelta(dt0, 0.0f, MakeCloth());

  float dt = dt0;
  GetParam().change(*body, dt);
  auto fresh = MakeBall();
  fresh->currentTransform = body->currentTransform;
  fresh->myMotion = body->myMotion;
  const PhysicsBody::Transform expected =
      fresh->PhysicsBody::TransformAfterDelta(dt, fresh->currentTransform, fresh->myMotion);

  const auto check = [&](const PhysicsBody::Transform& t, const char* operation) {
    EXPECT_TRUE(SameBits(t.position, expected.position)) << operation;
    EXPECT_TRUE(SameBits(t.rotation, expected.rotation)) << operation;
  };
  check(body->TransformAfterDelta(dt, 0.0f, MakeCloth()), "prediction");
  check(body->PredictTransform(dt, 0.0f, MakeCloth()), "inline prediction");
  check(body->TransformAfterDelta(dt), "step");
  const PhysicsBody::Transform before = body->currentTransform;
  body->AdvanceTransform(dt);
  check(body->currentTransform, "advance");
  // The advance stored nothing stale: stepping on from its result is the plain step again.
  const PhysicsBody::Transform next =
      fresh->PhysicsBody::TransformAfterDelta(dt, body->currentTransform, body->myMotion);
  body->StepTransform(dt);
  EXPECT_TRUE(SameBits(body->currentTransform.position, next.position));
  EXPECT_TRUE(SameBits(body->currentTransform.rotation, next.rotation));
  // The inline forms from the changed inputs, on a copy that carries the stored step along: the
  // prediction stores the step, the advance reads it back.
  PhysicsBody copy = *body;
  copy.currentTransform = before;
  check(copy.PredictTransform(dt, 0.0f, MakeCloth()), "inline prediction of a copy");
  copy.StepTransform(dt);
  check(copy.currentTransform, "inline advance");
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Inputs, RepeatedStepTest,
    ::testing::Values(
        StepInputChange{"Unchanged", [](PhysicsBody&, float&) {}},
        StepInputChange{"Time", [](PhysicsBody&, float& dt) { dt = dt * 0.5f; }},
        StepInputChange{"ZeroTime", [](PhysicsBody&, float& dt) { dt = 0.0f; }},
        StepInputChange{"NegativeTime", [](PhysicsBody&, float& dt) { dt = -dt; }},
        StepInputChange{"PositionX", [](PhysicsBody& b, float&) { b.currentTransform.position.x = 0.5f; }},
        StepInputChange{"PositionY", [](PhysicsBody& b, float&) { b.currentTransform.position.y = 0.0f; }},
        StepInputChange{"PositionZ", [](PhysicsBody& b, float&) { b.currentTransform.position.z = 1.0f; }},
        StepInputChange{"RotationX", [](PhysicsBody& b, float&) { b.currentTransform.rotation.x = 0.2f; }},
        StepInputChange{"RotationY", [](PhysicsBody& b, float&) { b.currentTransform.rotation.y = 0.6f; }},
        StepInputChange{"RotationZ", [](PhysicsBody& b, float&) { b.currentTransform.rotation.z = -0.0f; }},
        StepInputChange{"RotationW", [](PhysicsBody& b, float&) { b.currentTransform.rotation.w = kNaN; }},
        StepInputChange{"VelocityX", [](PhysicsBody& b, float&) { b.myMotion.velocity.x = -1.5f; }},
        StepInputChange{"VelocityYToMinusZero",
                        [](PhysicsBody& b, float&) { b.myMotion.velocity.y = -0.0f; }},
        StepInputChange{"VelocityZ", [](PhysicsBody& b, float&) { b.myMotion.velocity.z = 0.0f; }},
        StepInputChange{"SpinX", [](PhysicsBody& b, float&) { b.myMotion.angularVelocity.x = 0.0f; }},
        StepInputChange{"SpinY", [](PhysicsBody& b, float&) { b.myMotion.angularVelocity.y = 3.0f; }},
        StepInputChange{"SpinZ", [](PhysicsBody& b, float&) { b.myMotion.angularVelocity.z = 1e-9f; }},
        StepInputChange{"MotionStopped", [](PhysicsBody& b, float&) { b.Stop(); }},
        StepInputChange{"WholeState",
                        [](PhysicsBody& b, float&) {
                          b.currentTransform.position = Vector3{-1.0f, 0.03f, 0.125f};
                          b.myMotion.angularVelocity = Vector3{0.0f, 0.0f, 0.0f};
                        }}),
    [](const ::testing::TestParamInfo<StepInputChange>& info) { return std::string(info.param.name); });

// The tests for no time and no motion read the bits: only +0 and -0 count as zero. A subnormal or
// a NaN in any one word of the motion, or as the time, is a step by the stated rule, by each
// operation of a plain body; -0 in any word leaves the body where it is.
TEST(StepZeroTest, OnlySignedZerosAreNoMotion) {
  const float tiny = std::bit_cast<float>(0x00000001u);
  const float minusTiny = std::bit_cast<float>(0x80000001u);
  const float nan = std::bit_cast<float>(0x7fc00123u);
  struct Case {
    float dt;
    int word;  // the one word of the motion that holds value, 0..5 (v then omega); -1 for none
    float value;
    bool moves;
  };
  std::vector<Case> cases = {{-0.0f, -1, 0.0f, false}, {0.0f, -1, 0.0f, false}};
  for (int word = 0; word < 6; ++word) {
    cases.push_back({1.0f / 120.0f, word, -0.0f, false});
    for (float value : {tiny, minusTiny, nan}) cases.push_back({1.0f / 120.0f, word, value, true});
  }
  // A moving motion with a time that is not zero by its bits.
  for (float dt : {tiny, minusTiny, nan}) cases.push_back({dt, 2, 1.0f, true});
  cases.push_back({-0.0f, 2, 1.0f, false});

  for (const Case& c : cases) {
    PhysicsBody::Transform start;
    start.position = Vector3{0.25f, 0.03f, -0.5f};
    start.rotation = Quaternion{-0.0f, 0.6f, 0.0f, 0.8f};
    PhysicsBody::MotionParams motion;
    float words[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    if (c.word >= 0) words[c.word] = c.value;
    motion.velocity = Vector3{words[0], words[1], words[2]};
    motion.angularVelocity = Vector3{words[3], words[4], words[5]};
    const PhysicsBody::Transform want = c.moves ? StatedStep(c.dt, start, motion) : start;

    const auto fresh = [&]() {
      auto body = MakeBall();
      body->currentTransform = start;
      body->myMotion = motion;
      return body;
    };
    std::vector<std::pair<const char*, PhysicsBody::Transform>> got;
    got.emplace_back("inline prediction", fresh()->PredictTransform(c.dt, 0.0f, MakeCloth()));
    got.emplace_back("step", fresh()->TransformAfterDelta(c.dt));
    auto advanced = fresh();
    advanced->StepTransform(c.dt);
    got.emplace_back("inline advance", advanced->currentTransform);
    auto predictedThenAdvanced = fresh();
    (void)predictedThenAdvanced->PredictTransform(c.dt, 0.0f, MakeCloth());
    predictedThenAdvanced->AdvanceTransform(c.dt);
    got.emplace_back("advance after the prediction", predictedThenAdvanced->currentTransform);
    for (const auto& [operation, t] : got) {
      EXPECT_TRUE(SameBits(t.position, want.position))
          << operation << ", word " << c.word << ", value " << std::bit_cast<std::uint32_t>(c.value)
          << ", dt " << std::bit_cast<std::uint32_t>(c.dt);
      EXPECT_TRUE(SameBits(t.rotation, want.rotation))
          << operation << ", word " << c.word << ", value " << std::bit_cast<std::uint32_t>(c.value)
          << ", dt " << std::bit_cast<std::uint32_t>(c.dt);
    }
  }
}

// A derived body may replace the integration rule: every operation that steps the placement by the
// motion must run it, never a step stored by the base class.
class ScaledStepBody : public PhysicsBody {
 public:
  int calls = 0;
  using PhysicsBody::TransformAfterDelta;
  Transform TransformAfterDelta(float deltaTime, const Transform& t, const MotionParams& m) override {
    ++calls;
    return PhysicsBody::TransformAfterDelta(deltaTime * 2.0f, t, m);
  }
};

TEST(DerivedStepTest, OverriddenRuleRunsEveryTime) {
  const float dt = 0.01f;
  ScaledStepBody body;
  SetMovingState(body);
  PhysicsBody plain;
  SetMovingState(plain);
  const PhysicsBody::Transform doubled =
      plain.PhysicsBody::TransformAfterDelta(2.0f * dt, plain.currentTransform, plain.myMotion);

  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(SameBits(body.TransformAfterDelta(dt).position, doubled.position));
    EXPECT_TRUE(SameBits(body.TransformAfterDelta(dt, 0.0f, MakeCloth()).rotation, doubled.rotation));
    EXPECT_TRUE(SameBits(body.PredictTransform(dt, 0.0f, MakeCloth()).rotation, doubled.rotation));
  }
  EXPECT_EQ(body.calls, 6);
  ScaledStepBody copy = body;
  body.AdvanceTransform(dt);
  copy.StepTransform(dt);
  EXPECT_EQ(body.calls, 7);
  EXPECT_EQ(copy.calls, 7);
  for (const PhysicsBody* b :
       {static_cast<const PhysicsBody*>(&body), static_cast<const PhysicsBody*>(&copy)}) {
    EXPECT_TRUE(SameBits(b->currentTransform.position, doubled.position));
    EXPECT_TRUE(SameBits(b->currentTransform.rotation, doubled.rotation));
  }
}

// The inline forms hand a derived body to its own overrides of the prediction and of the advance.
class OwnPredictionBody : public PhysicsBody {
 public:
  int predictions = 0;
  int advances = 0;
  using PhysicsBody::TransformAfterDelta;
  Transform TransformAfterDelta(float, float, const VQPhysics::PhysicsConstants&) override {
    ++predictions;
    return Transform{};
  }
  void AdvanceTransform(float) override { ++advances; }
};

TEST(DerivedStepTest, InlineFormsCallTheOverrides) {
  OwnPredictionBody body;
  SetMovingState(body);
  const Vector3 start = body.currentTransform.position;
  EXPECT_TRUE(SameBits(body.PredictTransform(0.01f, 0.0f, MakeCloth()).position, Vector3{}));
  body.StepTransform(0.01f);
  EXPECT_EQ(body.predictions, 1);
  EXPECT_EQ(body.advances, 1);
  EXPECT_TRUE(SameBits(body.currentTransform.position, start));
}

}  // namespace
