// The box of a swept ball, made four lanes at a time from two centres or from two placements,
// against the scalar formula it stands for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "physics/body_records.h"
#include "tests/physics_collision/collision_test_bodies.h"

namespace {

using namespace collision_test;
using VQPhysics::AABBBounds;

// The swept ball's box as the scalar operations define it.
AABBBounds ScalarSweptBox(Vector3 start, Vector3 end, float radius) {
  auto min = [](float a, float b) { return a < b ? a : b; };
  auto max = [](float a, float b) { return a > b ? a : b; };
  const float sxp = start.x + radius, sxm = start.x - radius, exp = end.x + radius, exm = end.x - radius;
  const float szp = start.z + radius, szm = start.z - radius, ezp = end.z + radius, ezm = end.z - radius;
  AABBBounds box;
  box.bottomLeftBound.x = min(min(sxp, sxm), min(exp, exm));
  box.topRightBound.x = max(max(sxp, sxm), max(exp, exm));
  box.bottomLeftBound.y = min(min(szp, szm), min(ezp, ezm));
  box.topRightBound.y = max(max(szp, szm), max(ezp, ezm));
  return box;
}

TEST(SweptBallBoxTest, EveryCornerHasTheBitsOfTheScalarFormula) {
  // Signed zeros, NaN and infinities are where a swapped operand of a min or max shows.
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {0.0f, -0.0f, 0.25f, -0.25f, 1.0f, std::nanf(""), inf, -inf, 3e38f, 1e-45f};
  const int n = static_cast<int>(std::size(values));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) {
        const Vector3 start{values[i], 7.0f, values[(j + 3) % n]};
        const Vector3 end{values[j], -7.0f, values[(i + k + 5) % n]};
        const float radius = values[k];
        const AABBBounds want = ScalarSweptBox(start, end, radius);
        // The rotations that follow the positions inside the placements must not leak in.
        const AABBBounds fromPlacements =
            AABBBounds::OfSweptSphere(At(start, {values[k], 1.0f, 2.0f, 3.0f}),
                                      At(end, {values[(k + 1) % n], 1.0f, 2.0f, 3.0f}), radius);
        for (const AABBBounds& got : {AABBBounds(start, end, radius), fromPlacements}) {
          const std::uint32_t gotBits[] = {Bits(got.bottomLeftBound.x), Bits(got.bottomLeftBound.y),
                                           Bits(got.topRightBound.x), Bits(got.topRightBound.y)};
          const std::uint32_t wantBits[] = {Bits(want.bottomLeftBound.x), Bits(want.bottomLeftBound.y),
                                            Bits(want.topRightBound.x), Bits(want.topRightBound.y)};
          for (int c = 0; c < 4; ++c) {
            ASSERT_EQ(gotBits[c], wantBits[c])
                << "corner value " << c << " of start (" << start.x << ", " << start.z << "), end (" << end.x
                << ", " << end.z << "), radius " << radius;
          }
        }
      }
    }
  }
}

}  // namespace
