/*
 * Copies a material record, evaluates its contact friction at a given speed, picks which of two
 * materials supplies a contact coefficient, and prints the record as text. The pairwise functions
 * compare priorities and take the value from one material alone; nothing is averaged or blended.
 * The speed-dependent overload passes the winner on to the friction curve, while the other two
 * read a stored coefficient directly. No function here changes the records it is given, and none
 * depends on an earlier call.
 */
#include "physics/physics_body_definition.h"

#include <cmath>

#include "physics/math/float_math.h"
#include "physics/string_format.h"

namespace VQPhysics {

// Starts from a default-constructed record and assigns field by field, so a field added to the
// class keeps its default in the copy until it is assigned here too. The result shares nothing
// with the source: changing one material's coefficients leaves the other's alone.
std::shared_ptr<PhysicsBodyDefinition> PhysicsBodyDefinition::Clone() const {
  auto copy = std::make_shared<PhysicsBodyDefinition>();
  copy->applyThrow = applyThrow;
  copy->coefficientOfRestitutionPriority = coefficientOfRestitutionPriority;
  copy->dynamicFrictionCoefficient = dynamicFrictionCoefficient;
  copy->dynamicFrictionPriority = dynamicFrictionPriority;
  copy->frictionCoefficients = frictionCoefficients;
  copy->heightOffsetRadiusFactor = heightOffsetRadiusFactor;
  copy->maxFractionOfOriginallyDirectedSpinLeft = maxFractionOfOriginallyDirectedSpinLeft;
  copy->radiusFractionAboveCentreOfCollisionPriority = radiusFractionAboveCentreOfCollisionPriority;
  copy->restitutionCoefficient = restitutionCoefficient;
  copy->rollingFrictionCoefficient = rollingFrictionCoefficient;
  copy->rotationAroundYAxisDragDeceleration = rotationAroundYAxisDragDeceleration;
  // shouldRollAlongMotionAfterCollision is not taken over: the copy keeps false.
  copy->useHeightOffsetInCollision = useHeightOffsetInCollision;
  copy->useVelocityFriction = useVelocityFriction;
  return copy;
}

// With c = (0.1, 0.4, 1) and v = 2, x is -2, p is about 0.135 and the result about 0.1 + 0.054 =
// 0.154.
float PhysicsBodyDefinition::FrictionForVelocity(float v) const {
  if (!useVelocityFriction) return dynamicFrictionCoefficient;
  const engine::Vector3& c = frictionCoefficients;
  // A c.z of 0 makes the exponent 0 at every finite speed, so friction stays at c.x + c.y.
  float k = 0.0f - c.z;
  float x = std::fabs(v) * k;
  // 2.7182817f is the float nearest e.
  float p = FloatMath::Pow(2.7182817f, x);
  float decay = c.y * p;
  return c.x + decay;
}

// The lines follow an order of their own, not that of the fields.
std::string PhysicsBodyDefinition::StatsToString() const {
  auto flag = [](bool b) { return b ? std::string("True") : std::string("False"); };
  std::string s;
  s += "dynamicFrictionCoefficient=" + StringFormat::ToStatString(dynamicFrictionCoefficient) + "\n";
  s += "dynamicFrictionPriority=" + StringFormat::ToStatString(dynamicFrictionPriority) + "\n";
  s += "rollingFrictionCoefficient=" + StringFormat::ToStatString(rollingFrictionCoefficient) + "\n";
  s += "restitutionCoefficient=" + StringFormat::ToStatString(restitutionCoefficient) + "\n";
  s += "coefficientOfRestitutionPriority=" + StringFormat::ToStatString(coefficientOfRestitutionPriority) +
       "\n";
  s += "rotationAroundYAxisDragDeceleration=" +
       StringFormat::ToStatString(rotationAroundYAxisDragDeceleration) + "\n";
  s += "maxFractionOfOriginallyDirectedSpinLeft=" +
       StringFormat::ToStatString(maxFractionOfOriginallyDirectedSpinLeft) + "\n";
  // An integer field, hence std::to_string where the float fields use ToStatString.
  s += "radiusFractionAboveCentreOfCollisionPriority=" +
       std::to_string(radiusFractionAboveCentreOfCollisionPriority) + "\n";
  s += "applyThrow=" + flag(applyThrow) + "\n";
  s += "useHeightOffsetInCollision=" + flag(useHeightOffsetInCollision) + "\n";
  s += "heightOffsetRadiusFactor=" + StringFormat::ToStatString(heightOffsetRadiusFactor) + "\n";
  s += "useVelocityFriction=" + flag(useVelocityFriction) + "\n";
  s += "frictionCoefficients=" + StringFormat::ToStatString(frictionCoefficients) + "\n";
  return s;
}

// Argument order matters on a tie: with equal priorities and coefficients 0.9 for a and 0.5 for b
// the result is 0.5, and swapping the arguments gives 0.9.
float PhysicsBodyDefinition::Restitution(const PhysicsBodyDefinition& a, const PhysicsBodyDefinition& b) {
  // A NaN priority fails the comparison, so b wins.
  return a.coefficientOfRestitutionPriority > b.coefficientOfRestitutionPriority ? a.restitutionCoefficient
                                                                                 : b.restitutionCoefficient;
}

// Reads the constant coefficient even when the winner has useVelocityFriction set; only the
// overload with a speed follows the curve.
float PhysicsBodyDefinition::DynamicFriction(const PhysicsBodyDefinition& a, const PhysicsBodyDefinition& b) {
  return a.dynamicFrictionPriority > b.dynamicFrictionPriority ? a.dynamicFrictionCoefficient
                                                               : b.dynamicFrictionCoefficient;
}

float PhysicsBodyDefinition::DynamicFriction(const PhysicsBodyDefinition& a, const PhysicsBodyDefinition& b,
                                             float v) {
  // The whole material is chosen, not just a number, so the flag and the curve's coefficients come
  // from the same record.
  const PhysicsBodyDefinition& winner = a.dynamicFrictionPriority > b.dynamicFrictionPriority ? a : b;
  return winner.FrictionForVelocity(std::fabs(v));
}

}  // namespace VQPhysics
