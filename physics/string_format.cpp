/*
 * Sends each component through FloatToGeneralText, so a number reads the same alone or inside a
 * vector or quaternion; the vector (1, 0.5, 0) becomes "1,0.5,0".
 */
#include "physics/string_format.h"

#include "physics/math/number_text.h"

namespace VQPhysics {

std::string StringFormat::ToStatString(engine::Vector3 vect) {
  return FloatToGeneralText(vect.x) + "," + FloatToGeneralText(vect.y) + "," + FloatToGeneralText(vect.z);
}

std::string StringFormat::ToStatString(engine::Quaternion q) {
  return FloatToGeneralText(q.x) + "," + FloatToGeneralText(q.y) + "," + FloatToGeneralText(q.z) + "," +
         FloatToGeneralText(q.w);
}

std::string StringFormat::ToStatString(float value) {
  return FloatToGeneralText(value);
}

}  // namespace VQPhysics
