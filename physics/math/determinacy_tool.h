// DeterminacyTool: rounds a float to 6 decimal places (exact halves to the even neighbour), so two
// parties that exchange results can agree on them. Pure function; the engine itself never calls it.
#pragma once

namespace VQPhysics {

struct DeterminacyTool {
  // Widened to double, scaled by 1e6, rounded to the nearest integer (ties to even), divided by 1e6
  // and narrowed to the nearest float.
  static float GetFixedFloat(float value);
};

}  // namespace VQPhysics
