// Materials and world constants: defaults, the priority arbitration (the strictly higher priority
// wins, the second material on a tie or NaN), the speed-dependent friction, clone and text.
#include <gtest/gtest.h>

#include <limits>

#include "physics/physics_body_definition.h"
#include "physics/physics_constants.h"
#include "test_support.h"

namespace {

using physics_bodies_test::SameBits;
using VQPhysics::PhysicsBody;
using VQPhysics::PhysicsBodyDefinition;

// NaN makes every ordering comparison false, so a strict "greater than" fails whichever side it
// stands on. Both NaN rows of the table rest on that.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The text is compared whole, so the order of the lines, the spelling of True and False and the
// final newline are all part of what is checked.
TEST(MaterialTest, FreshMaterialAndConstants) {
  PhysicsBodyDefinition d;
  EXPECT_EQ(d.StatsToString(),
            "dynamicFrictionCoefficient=0\n"
            "dynamicFrictionPriority=0\n"
            "rollingFrictionCoefficient=0\n"
            "restitutionCoefficient=0\n"
            "coefficientOfRestitutionPriority=0\n"
            "rotationAroundYAxisDragDeceleration=10\n"
            "maxFractionOfOriginallyDirectedSpinLeft=1\n"
            "radiusFractionAboveCentreOfCollisionPriority=0\n"
            "applyThrow=False\n"
            "useHeightOffsetInCollision=False\n"
            "heightOffsetRadiusFactor=0.4\n"
            "useVelocityFriction=False\n"
            "frictionCoefficients=0,0,0\n");
  // This flag does not appear in the text above, so its default needs a check of its own.
  EXPECT_FALSE(d.shouldRollAlongMotionAfterCollision);

  VQPhysics::PhysicsConstants c;
  EXPECT_TRUE(SameBits(c.gravity, engine::Vector3{0.0f, -9.81f, 0.0f}));
  EXPECT_TRUE(SameBits(c.airDensity, 1.2f));
  // A fatal check, because the lines below dereference the pointer: a null must end the test here
  // instead of crashing it.
  ASSERT_NE(c.floorPhysicsDefinitions, nullptr);
  // The cloth has no friction until the scene or the game code sets it.
  EXPECT_EQ(c.floorPhysicsDefinitions->dynamicFrictionCoefficient, 0.0f);
  EXPECT_EQ(c.floorPhysicsDefinitions->rollingFrictionCoefficient, 0.0f);
}

// One row of the arbitration table. The name becomes part of the generated test's name, so it must
// be unique in the table and hold only letters, digits or underscores.
struct PriorityCase {
  const char* name;
  float priorityA, priorityB;
  // True only where priorityA is strictly greater: 2 against 1 gives true, while 1 against 1 and
  // NaN on either side give false.
  bool aWins;
};

class ArbitrationTest : public ::testing::TestWithParam<PriorityCase> {};

// The same rule for restitution and both friction forms, on materials and on bodies.
TEST_P(ArbitrationTest, HigherPriorityWins) {
  const PriorityCase& c = GetParam();
  PhysicsBody a, b;
  // Restitution and friction are arbitrated by separate priority fields. Both get the row's pair,
  // so a single row exercises both rules.
  a.physicsDefinitions->coefficientOfRestitutionPriority = c.priorityA;
  b.physicsDefinitions->coefficientOfRestitutionPriority = c.priorityB;
  a.physicsDefinitions->dynamicFrictionPriority = c.priorityA;
  b.physicsDefinitions->dynamicFrictionPriority = c.priorityB;
  // All four coefficients differ, so a wrong result tells which body, or which kind of
  // coefficient, was read instead.
  a.physicsDefinitions->restitutionCoefficient = 0.9f;
  b.physicsDefinitions->restitutionCoefficient = 0.7f;
  a.physicsDefinitions->dynamicFrictionCoefficient = 0.05f;
  b.physicsDefinitions->dynamicFrictionCoefficient = 0.15f;
  const float restitution = c.aWins ? 0.9f : 0.7f;
  const float friction = c.aWins ? 0.05f : 0.15f;
  EXPECT_TRUE(SameBits(PhysicsBody::Restitution(a, b), restitution));
  EXPECT_TRUE(SameBits(PhysicsBody::DynamicFriction(a, b), friction));
  // The speed changes nothing here, since neither material has useVelocityFriction switched on:
  // the winner's constant coefficient comes back.
  EXPECT_TRUE(SameBits(PhysicsBody::DynamicFriction(a, b, 3.0f), friction));
  // The forms that take materials must agree with the forms that take bodies, bit for bit.
  EXPECT_TRUE(SameBits(PhysicsBodyDefinition::Restitution(*a.physicsDefinitions, *b.physicsDefinitions),
                       restitution));
  EXPECT_TRUE(SameBits(PhysicsBodyDefinition::DynamicFriction(*a.physicsDefinitions, *b.physicsDefinitions),
                       friction));
}

// The last argument turns each row's name into the test's suffix, so a failure reads as AHigher or
// NaNFirst and not as a bare index.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArbitrationTest,
    ::testing::Values(PriorityCase{"AHigher", 2.0f, 1.0f, true}, PriorityCase{"BHigher", 1.0f, 2.0f, false},
                      // On a tie the second material wins, whichever it is.
                      PriorityCase{"Tie", 1.0f, 1.0f, false}, PriorityCase{"NaNFirst", kNaN, 1.0f, false},
                      PriorityCase{"NaNSecond", 1.0f, kNaN, false}),
    [](const ::testing::TestParamInfo<PriorityCase>& info) { return std::string(info.param.name); });

// The priorities are left untouched and therefore equal. Swapping the arguments then swaps the
// result, so on a tie the order in which a caller passes the two bodies matters.
TEST(MaterialTest, TieGoesToTheSecondArgumentEitherWay) {
  PhysicsBody a, b;
  a.physicsDefinitions->restitutionCoefficient = 0.9f;
  b.physicsDefinitions->restitutionCoefficient = 0.7f;
  EXPECT_EQ(PhysicsBody::Restitution(a, b), 0.7f);
  EXPECT_EQ(PhysicsBody::Restitution(b, a), 0.9f);
}

// The winner's friction law applies, whatever the loser's switch says.
TEST(MaterialTest, SpeedFrictionFollowsTheWinner) {
  // First a wins by 2 to 1 and its constant 0.06 is returned, although b has the speed law
  // switched on and a speed is given.
  PhysicsBodyDefinition a, b;
  a.dynamicFrictionPriority = 2.0f;
  b.dynamicFrictionPriority = 1.0f;
  a.dynamicFrictionCoefficient = 0.06f;
  b.useVelocityFriction = true;
  b.frictionCoefficients = engine::Vector3{0.2f, 0.1f, 1.0f};
  EXPECT_TRUE(SameBits(PhysicsBodyDefinition::DynamicFriction(a, b, 0.5f), 0.06f));
  // Now b wins by 3 to 2 and its curve applies: 0.2 + 0.1 * e^-0.5 is about 0.2607, the sign of
  // the speed being dropped. Its constant coefficient is still 0, so falling back to that would
  // show at once.
  b.dynamicFrictionPriority = 3.0f;
  EXPECT_TRUE(SameBits(PhysicsBodyDefinition::DynamicFriction(a, b, -0.5f), 0x1.0ae8a4p-2f));
}

// The expected values are hexadecimal floats, which spell the exact bits: a change in rounding, in
// the order of operations or in the power's base fails the test.
TEST(MaterialTest, FrictionForVelocity) {
  struct Row {
    // x is the friction approached at high speed, y the extra friction at rest, and z how quickly
    // that extra fades. For {0.05, 0.3, 2.5} at 1.5 this is 0.05 + 0.3 * e^-3.75, about 0.0571.
    engine::Vector3 c;
    float v, expected;
  };
  // c.x + c.y * powf(2.7182817, |v| * (0 - c.z)): 0.3 at rest, 0.2607 at +-0.5, near 0.2 at 10.
  const Row rows[] = {
      {{0.2f, 0.1f, 1.0f}, 0.0f, 0x1.333334p-2f},  {{0.2f, 0.1f, 1.0f}, -0.5f, 0x1.0ae8a4p-2f},
      {{0.2f, 0.1f, 1.0f}, 0.5f, 0x1.0ae8a4p-2f},  {{0.2f, 0.1f, 1.0f}, 10.0f, 0x1.999bfcp-3f},
      {{0.05f, 0.3f, 2.5f}, 0.0f, 0x1.666668p-2f}, {{0.05f, 0.3f, 2.5f}, 0.2f, 0x1.db0d6ep-3f},
      {{0.05f, 0.3f, 2.5f}, 1.5f, 0x1.d365bp-5f},
  };
  for (const Row& row : rows) {
    PhysicsBodyDefinition d;
    d.useVelocityFriction = true;
    d.frictionCoefficients = row.c;
    // No row of the curve gives 0.5, the greatest being 0.35, so mixing up the curve and the
    // constant cannot pass unnoticed.
    d.dynamicFrictionCoefficient = 0.5f;
    EXPECT_TRUE(SameBits(d.FrictionForVelocity(row.v), row.expected)) << row.v;
    // The coefficients of the curve stay set: the switch alone decides which law answers.
    d.useVelocityFriction = false;
    EXPECT_TRUE(SameBits(d.FrictionForVelocity(row.v), 0.5f)) << row.v;
  }
}

// Every field gets a value other than its default, so one that Clone left out would show the
// default in the copy's text, such as 0.4 in place of 0.35 for heightOffsetRadiusFactor.
TEST(MaterialTest, CloneCopiesAllButTheRollAlongFlag) {
  PhysicsBodyDefinition d;
  d.applyThrow = true;
  d.coefficientOfRestitutionPriority = 1.5f;
  d.dynamicFrictionCoefficient = 0.25f;
  d.dynamicFrictionPriority = 2.5f;
  d.frictionCoefficients = engine::Vector3{0.1f, 0.2f, 0.3f};
  d.heightOffsetRadiusFactor = 0.35f;
  d.maxFractionOfOriginallyDirectedSpinLeft = 0.75f;
  d.radiusFractionAboveCentreOfCollisionPriority = -3;
  d.restitutionCoefficient = 0.95f;
  d.rollingFrictionCoefficient = 0.0125f;
  d.rotationAroundYAxisDragDeceleration = 7.5f;
  // Set to true so that the copy's false proves the flag was left behind and did not merely match.
  d.shouldRollAlongMotionAfterCollision = true;
  d.useHeightOffsetInCollision = true;
  d.useVelocityFriction = true;
  const auto copy = d.Clone();
  EXPECT_FALSE(copy->shouldRollAlongMotionAfterCollision);
  // Everything else shows in the text, which omits only that flag.
  EXPECT_EQ(copy->StatsToString(), d.StatsToString());
  // Comparing the two texts alone would miss a field absent from both. The literal pins each field
  // and its format.
  EXPECT_EQ(d.StatsToString(),
            "dynamicFrictionCoefficient=0.25\n"
            "dynamicFrictionPriority=2.5\n"
            "rollingFrictionCoefficient=0.0125\n"
            "restitutionCoefficient=0.95\n"
            "coefficientOfRestitutionPriority=1.5\n"
            "rotationAroundYAxisDragDeceleration=7.5\n"
            "maxFractionOfOriginallyDirectedSpinLeft=0.75\n"
            "radiusFractionAboveCentreOfCollisionPriority=-3\n"
            "applyThrow=True\n"
            "useHeightOffsetInCollision=True\n"
            "heightOffsetRadiusFactor=0.35\n"
            "useVelocityFriction=True\n"
            "frictionCoefficients=0.1,0.2,0.3\n");
}

TEST(MaterialTest, BodyWithoutMaterialIsRefused) {
  PhysicsBody a, b;
  b.physicsDefinitions = nullptr;
  // The missing material is the second argument here and the first below, so both positions are
  // covered, as are restitution and the friction form with a speed.
  EXPECT_THROW((void)PhysicsBody::Restitution(a, b), VQPhysics::InvalidPhysicsBodyError);
  EXPECT_THROW((void)PhysicsBody::DynamicFriction(b, a, 1.0f), VQPhysics::InvalidPhysicsBodyError);
}

}  // namespace
