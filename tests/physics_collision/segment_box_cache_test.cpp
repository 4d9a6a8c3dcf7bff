// A cushion segment keeps its last box: every one of the thirteen floats it was made from (the
// placement and both points) must make a new one when it changes, through GetBounds and through
// the inline lookup the broad phase uses.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "physics/body_records.h"
#include "physics/line_shape.h"
#include "tests/physics_collision/collision_test_bodies.h"

namespace {

using namespace collision_test;
using VQPhysics::AABBBounds;
using VQPhysics::LineShape;

// Placement position, rotation, point1, point2.
using Inputs = std::array<float, 13>;

Transform PlacementOf(const Inputs& in) {
  return Transform{{in[0], in[1], in[2]}, {in[3], in[4], in[5], in[6]}};
}
void SetPoints(LineShape& line, const Inputs& in) {
  line.point1 = {in[7], in[8], in[9]};
  line.point2 = {in[10], in[11], in[12]};
}
std::array<std::uint32_t, 4> BitsOf(const AABBBounds& box) {
  return {Bits(box.bottomLeftBound.x), Bits(box.bottomLeftBound.y), Bits(box.topRightBound.x),
          Bits(box.topRightBound.y)};
}
AABBBounds FreshBox(const Inputs& in) {
  LineShape line;
  SetPoints(line, in);
  return line.GetBounds(PlacementOf(in), Transform{});
}

TEST(SegmentBoxCacheTest, EachInputChangedAloneGivesTheBoxOfTheNewInputs) {
  const float h = 0.70710677f;  // a quarter turn about the vertical
  const Inputs base = {1.0f, 0.0f, 2.0f, 0.0f, h, 0.0f, h, 1.0f, 0.0f, 0.5f, -2.0f, 0.3f, 0.25f};
  for (std::size_t word = 0; word < base.size(); ++word) {
    SCOPED_TRACE(word);
    LineShape line;
    SetPoints(line, base);
    const Transform placement = PlacementOf(base);
    ASSERT_EQ(BitsOf(line.GetBounds(placement, placement)), BitsOf(FreshBox(base)));

    Inputs changed = base;
    changed[word] = base[word] == 0.0f ? -0.75f : base[word] * 1.5f;
    SetPoints(line, changed);
    const Transform moved = PlacementOf(changed);
    EXPECT_EQ(BitsOf(line.GetBounds(moved, placement)), BitsOf(FreshBox(changed)));
    // And back: the kept box is the changed one now, so the old inputs are boxed again.
    SetPoints(line, base);
    EXPECT_EQ(BitsOf(line.Bounds(placement)), BitsOf(FreshBox(base)));
  }
}

}  // namespace
