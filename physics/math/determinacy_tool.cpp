#include "physics/math/determinacy_tool.h"

#include <cmath>

namespace VQPhysics {

float DeterminacyTool::GetFixedFloat(float value) {
  double x = static_cast<double>(value);
  double y = x * 1000000.0;
  // Round to the nearest integer with exact halves to the even one, written out so that it does not
  // depend on the floating-point rounding mode. y - floor(y) is exact: below 2^52 both share the
  // binade's spacing or finer, and from 2^52 on every double is an integer (the difference is 0).
  double f = std::floor(y);
  double frac = y - f;
  double r = f;
  if (frac > 0.5) {
    r = f + 1.0;
  } else if (frac == 0.5) {
    r = std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
  }
  // A value that rounds to zero keeps its sign, as the library rounding does (-0.3 gives -0).
  if (r == 0.0) r = std::copysign(0.0, y);
  return static_cast<float>(r / 1000000.0);
}

}  // namespace VQPhysics
