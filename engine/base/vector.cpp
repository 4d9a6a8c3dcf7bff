/*
 * Formats both vectors with two decimals per component, for reading and not for reloading: 0.126
 * shows as 0.13.
 */
#include "engine/base/text.h"
#include "engine/base/vector2.h"
#include "engine/base/vector3.h"

namespace engine {

std::string Vector2::ToString() const {
  return "(" + FixedToString(x, 2) + ", " + FixedToString(y, 2) + ")";
}

std::string Vector3::ToString() const {
  return "(" + FixedToString(x, 2) + ", " + FixedToString(y, 2) + ", " + FixedToString(z, 2) + ")";
}

}  // namespace engine
