// StringFormat: the number texts of the diagnostic dumps of bodies, shapes and materials. A float is
// written in the general format with up to 7 significant digits ("0.5", "1E-05", "NaN"), vectors and
// quaternions as their components joined by "," with no spaces. Locale-independent.
#pragma once

#include <string>

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"

namespace VQPhysics {

struct StringFormat {
  // "x,y,z"
  static std::string ToStatString(engine::Vector3 vect);
  // "x,y,z,w"
  static std::string ToStatString(engine::Quaternion q);
  // One number in the same text form.
  static std::string ToStatString(float value);
};

}  // namespace VQPhysics
