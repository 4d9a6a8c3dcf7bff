// Placement, motion and box records: plain zero-by-default values, clamped interpolation, the
// engine-axis views, the overlap tests on touching, disjoint, nested, zero-sized and NaN boxes, and
// the dump texts.
#include "physics/body_records.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "physics/string_format.h"

namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using VQPhysics::AABBBounds;
using VQPhysics::MotionParams;
using VQPhysics::PreciseMotionParams;
using VQPhysics::PreciseTransform;
using VQPhysics::Transform;
using VQPhysics::TransformAndMotion;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// These records may be copied as raw bytes. Adding a member such as a string or a smart pointer
// stops the build here.
static_assert(std::is_trivially_copyable_v<Transform>);
static_assert(std::is_trivially_copyable_v<MotionParams>);
static_assert(std::is_trivially_copyable_v<PreciseTransform>);
static_assert(std::is_trivially_copyable_v<PreciseMotionParams>);
static_assert(std::is_trivially_copyable_v<TransformAndMotion>);
static_assert(std::is_trivially_copyable_v<AABBBounds>);

// Comparing bit patterns separates 0 from -0 and lets a NaN equal itself, neither of which == on
// floats does.
std::uint32_t Bits(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

bool SameBits(Vector3 a, Vector3 b) {
  return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

// The records are declared without an initialiser, so the zeros have to come from the types' own
// defaults.
TEST(BodyRecordsTest, RecordsAreZeroByDefault) {
  TransformAndMotion tm;
  // An all-zero quaternion is no rotation, so a Transform needs SetIdentityTransform or an
  // assigned rotation before it can place points.
  EXPECT_EQ(tm.transform.rotation, (Quaternion{0.0f, 0.0f, 0.0f, 0.0f})) << "not the identity";
  EXPECT_EQ(tm.transform.position, Vector3{});
  EXPECT_FALSE(tm.motion.isMoving());
  PreciseTransform pt;
  EXPECT_TRUE(pt.position.isZero());
  EXPECT_EQ(pt.rotation, Quaternion{});
  AABBBounds box;
  EXPECT_EQ(box.bottomLeftBound, Vector2{});
  EXPECT_EQ(box.topRightBound, Vector2{});
}

TEST(BodyRecordsTest, TransformSetAndLocalToWorld) {
  Transform t;
  t.SetIdentityTransform();
  EXPECT_EQ(t.rotation, Quaternion::identity());
  EXPECT_EQ(t.position, Vector3{});
  t.position = {1.0f, 2.0f, 3.0f};
  // With the identity rotation only the position is added: 1 + 0.5, 2 - 1 and 3 + 2.
  EXPECT_EQ(t.TransformLocalToWorld({0.5f, -1.0f, 2.0f}), (Vector3{1.5f, 1.0f, 5.0f}));

  // A quarter turn about +y takes +x to -z.
  const float h = 0x1.6a09e6p-1f;  // sqrt(1/2)
  t.rotation = {0.0f, h, 0.0f, h};
  // The point is rotated first and moved afterwards: (1, 0, 0) turns into (0, 0, -1), and adding
  // (1, 2, 3) gives (1, 2, 2). Moving first would give a different point.
  Vector3 w = t.TransformLocalToWorld({1.0f, 0.0f, 0.0f});
  // sqrt(1/2) is rounded to a float, so the rotated point is compared with a tolerance.
  EXPECT_NEAR(w.x, 1.0f, 1e-6f);
  EXPECT_NEAR(w.y, 2.0f, 1e-6f);
  EXPECT_NEAR(w.z, 2.0f, 1e-6f);

  Transform copy;
  copy.Set(t);
  EXPECT_EQ(copy.position, t.position);
  EXPECT_EQ(copy.rotation, t.rotation);
}

// A small substitute for a scene object's transform, with just the two accessors that the
// SetEngineTransform calls below rely on.
struct SceneTransform {
  Vector3 worldPosition;
  Quaternion worldRotation;
  Vector3 position() const { return worldPosition; }
  Quaternion rotation() const { return worldRotation; }
};

TEST(BodyRecordsTest, SetEngineTransformTakesPositionAndRotationFromTwoTransforms) {
  SceneTransform posSource{{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
  SceneTransform rotSource{{9.0f, 9.0f, 9.0f}, {0.5f, 0.5f, 0.5f, 0.5f}};
  Transform t;
  // The two sources hold different positions and rotations, so taking either value from the wrong
  // one would show.
  t.SetEngineTransform(&posSource, &rotSource);
  EXPECT_EQ(t.position, (Vector3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(t.rotation, (Quaternion{0.5f, 0.5f, 0.5f, 0.5f}));
  // The cast gives the null pointer the SceneTransform type, since a bare nullptr would name no
  // transform type for the call.
  EXPECT_THROW(t.SetEngineTransform(&posSource, static_cast<SceneTransform*>(nullptr)),
               VQPhysics::NullReferenceError);
  // EXPECT_THROW also accepts an exception derived from the named type, so callers can catch this
  // failure as std::logic_error.
  EXPECT_THROW(t.SetEngineTransform(static_cast<SceneTransform*>(nullptr), &rotSource), std::logic_error);
  EXPECT_EQ(t.position, (Vector3{1.0f, 2.0f, 3.0f})) << "unchanged by the failed calls";
}

TEST(BodyRecordsTest, LerpClampsTheFractionForThePosition) {
  Transform a{{0.0f, 1.0f, -2.0f}, Quaternion::identity()};
  Transform b{{0.1f, 3.0f, 6.0f}, {0.0f, 1.0f, 0.0f, 0.0f}};
  struct Case {
    float t;
    Vector3 position;
  };
  const std::vector<Case> cases = {
      {-1.0f, a.position},
      {kNaN, a.position},
      {0.0f, a.position},
      {2.0f, {0x1.99999ap-4f, 3.0f, 6.0f}},  // a + (b - a) * 1 rounds back to b here
      {1.0f, {0x1.99999ap-4f, 3.0f, 6.0f}},
      {0.3f, {0x1.eb852p-6f, 0x1.99999ap+0f, 0x1.9999ap-2f}},
  };
  for (const Case& c : cases) {
    Transform r = Transform::Lerp(a, b, c.t);
    EXPECT_TRUE(SameBits(c.position, r.position)) << c.t << ": " << r.position.ToString();
    // The rotation is compared with Quaternion::Lerp for the same unclamped fraction, so
    // out-of-range and NaN fractions follow that function's own rules.
    EXPECT_EQ(r.rotation, Quaternion::Lerp(a.rotation, b.rotation, c.t)) << c.t;
  }
}

TEST(BodyRecordsTest, MotionIsMovingOnlyWithANonZeroComponent) {
  MotionParams m;
  // Negative zeros are not motion: the check goes by value and not by bits.
  m.velocity = {0.0f, -0.0f, 0.0f};
  m.angularVelocity = {-0.0f, 0.0f, -0.0f};
  EXPECT_FALSE(m.isMoving());
  // Each pass sets a single component in a fresh record, so a component left out of isMoving()
  // fails under its own index.
  for (int i = 0; i < 6; ++i) {
    MotionParams one;
    float* fields[] = {&one.velocity.x,        &one.velocity.y,        &one.velocity.z,
                       &one.angularVelocity.x, &one.angularVelocity.y, &one.angularVelocity.z};
    *fields[i] = std::numeric_limits<float>::denorm_min();
    // denorm_min is the smallest positive float. It has to count as motion, which rules out any
    // speed threshold in isMoving().
    EXPECT_TRUE(one.isMoving()) << i;
    *fields[i] = kNaN;
    EXPECT_TRUE(one.isMoving()) << "NaN is not 0, " << i;
  }
  m.velocity = {1.0f, 2.0f, 3.0f};
  m.angularVelocity = {4.0f, 5.0f, 6.0f};
  MotionParams copy;
  copy.Set(m);
  EXPECT_EQ(copy.velocity, m.velocity);
  EXPECT_EQ(copy.angularVelocity, m.angularVelocity);
  copy.Stop();
  EXPECT_FALSE(copy.isMoving());
}

// The view flips z of the velocity and x of the angular velocity. The flipped inputs are 0, so the
// change shows only in the sign bit, and it has to be a negation because 0 - 0 would give +0.
TEST(BodyRecordsTest, MotionInEngineAxesFlipsOneComponentEach) {
  MotionParams m;
  m.velocity = {1.0f, 2.0f, 0.0f};
  m.angularVelocity = {0.0f, 5.0f, -6.0f};
  EXPECT_TRUE(SameBits(m.velocityInEngine(), {1.0f, 2.0f, -0.0f}));
  EXPECT_TRUE(SameBits(m.angularVelocityInEngine(), {-0.0f, 5.0f, -6.0f}));
}

TEST(BodyRecordsTest, PreciseCopiesWidenExactly) {
  Transform t{{0.1f, -2.5f, 1e-30f}, {0.0f, 0.6f, 0.0f, 0.8f}};
  PreciseTransform p;
  p.Set(t);
  // Every float is exactly representable as a double, so the expected value is the widened 0.1f
  // and not the nearer double 0.1.
  EXPECT_EQ(p.position.x, static_cast<double>(0.1f));
  EXPECT_EQ(p.position.z, static_cast<double>(1e-30f));
  EXPECT_EQ(p.rotation, t.rotation);
  PreciseTransform q;
  q.Set(p);
  EXPECT_EQ(q.position, p.position);
  EXPECT_EQ(q.rotation, p.rotation);

  MotionParams m;
  m.angularVelocity = {0.0f, 0.0f, 0.3f};
  PreciseMotionParams pm;
  EXPECT_FALSE(pm.isMoving());
  pm.Set(m);
  EXPECT_TRUE(pm.isMoving());
  EXPECT_EQ(pm.angularVelocity.z, static_cast<double>(0.3f));
  // Overwriting the only non-zero component with -0.0 brings the precise record back to rest, by
  // the same rule as the float one.
  pm.angularVelocity.z = -0.0;
  EXPECT_FALSE(pm.isMoving());
}

// The second coordinate of a box corner is the world's z, because the boxes lie in the ground
// plane.
AABBBounds Box(float minX, float minZ, float maxX, float maxZ) {
  return AABBBounds({minX, minZ}, {maxX, maxZ});
}

TEST(BodyRecordsTest, BoxesOfSegmentsAndSweptBalls) {
  // The points may come in any order: each axis takes its own minimum and maximum, and the heights
  // 9 and -9 are dropped.
  AABBBounds line({3.0f, 9.0f, -1.0f}, {-2.0f, -9.0f, 4.0f});
  EXPECT_EQ(line.bottomLeftBound, (Vector2{-2.0f, -1.0f}));
  EXPECT_EQ(line.topRightBound, (Vector2{3.0f, 4.0f}));

  AABBBounds still({1.0f, 5.0f, 2.0f}, {1.0f, 5.0f, 2.0f}, 0.25f);
  EXPECT_EQ(still.bottomLeftBound, (Vector2{0.75f, 1.75f})) << "a square of side 2r around the centre";
  EXPECT_EQ(still.topRightBound, (Vector2{1.25f, 2.25f}));

  // The box covers the ball at both ends of its path: x runs from -1 - 0.5 to 1 + 0.5, and z from
  // 2 - 0.5 to 3 + 0.5.
  AABBBounds swept({1.0f, 0.0f, 2.0f}, {-1.0f, 7.0f, 3.0f}, 0.5f);
  EXPECT_EQ(swept.bottomLeftBound, (Vector2{-1.5f, 1.5f}));
  EXPECT_EQ(swept.topRightBound, (Vector2{1.5f, 3.5f}));

  // Used with its sign, a radius of -0.5 would shrink the box, moving the left edge from -1 to
  // -0.5 instead of -1.5.
  AABBBounds negative({1.0f, 0.0f, 2.0f}, {-1.0f, 7.0f, 3.0f}, -0.5f);
  EXPECT_EQ(negative.bottomLeftBound, swept.bottomLeftBound) << "the sign of the radius does not matter";
  EXPECT_EQ(negative.topRightBound, swept.topRightBound);

  // Purely vertical movement with no radius collapses to a single point, which is still a valid
  // box.
  AABBBounds point({1.0f, 0.0f, 2.0f}, {1.0f, 3.0f, 2.0f}, 0.0f);
  EXPECT_EQ(point.bottomLeftBound, (Vector2{1.0f, 2.0f}));
  EXPECT_EQ(point.topRightBound, (Vector2{1.0f, 2.0f}));
}

TEST(BodyRecordsTest, OverlapTests) {
  const AABBBounds unit = Box(0.0f, 0.0f, 1.0f, 1.0f);
  // The next float after 1 leaves the smallest possible gap, so a tolerance in the overlap test
  // would be noticed.
  const float above1 = std::nextafter(1.0f, 2.0f);
  struct Case {
    const char* what;
    AABBBounds other;
    bool overlap;
    bool overlapZ;
  };
  // Edges belong to the box, so touching counts as overlap. A NaN bound makes its axis fail, which
  // requires conditions that ask for overlap: a rejection such as max < min is false for NaN and
  // would let the pair through.
  const std::vector<Case> cases = {
      {"same", unit, true, true},
      {"nested", Box(0.25f, 0.25f, 0.5f, 0.5f), true, true},
      {"containing", Box(-5.0f, -5.0f, 5.0f, 5.0f), true, true},
      {"shared x edge", Box(1.0f, 0.0f, 2.0f, 1.0f), true, true},
      {"shared z edge", Box(0.0f, 1.0f, 1.0f, 2.0f), true, true},
      {"shared corner", Box(1.0f, 1.0f, 2.0f, 2.0f), true, true},
      {"one ulp right", Box(above1, 0.0f, 2.0f, 1.0f), false, true},
      {"one ulp up", Box(0.0f, above1, 1.0f, 2.0f), false, false},
      {"left", Box(-3.0f, 0.0f, -2.0f, 1.0f), false, true},
      {"below", Box(0.0f, -3.0f, 1.0f, -2.0f), false, false},
      {"zero-sized inside", Box(0.5f, 0.5f, 0.5f, 0.5f), true, true},
      {"zero-sized on the corner", Box(1.0f, 1.0f, 1.0f, 1.0f), true, true},
      {"zero-sized outside", Box(1.5f, 0.5f, 1.5f, 0.5f), false, true},
      {"NaN x", Box(kNaN, 0.0f, 0.5f, 1.0f), false, true},
      {"NaN max x", Box(0.0f, 0.0f, kNaN, 1.0f), false, true},
      {"NaN z", Box(0.0f, kNaN, 1.0f, 1.0f), false, false},
  };
  // Both argument orders are tried because the answer must not depend on which box comes first.
  for (const Case& c : cases) {
    EXPECT_EQ(AABBBounds::CanCollide(unit, c.other), c.overlap) << c.what;
    EXPECT_EQ(AABBBounds::CanCollide(c.other, unit), c.overlap) << c.what << " (swapped)";
    // CanCollideY looks at the second box coordinate alone, which is z, so boxes far apart in x
    // can still pass it.
    EXPECT_EQ(AABBBounds::CanCollideY(unit, c.other), c.overlapZ) << c.what;
    EXPECT_EQ(AABBBounds::CanCollideY(c.other, unit), c.overlapZ) << c.what << " (swapped)";
  }
}

// Each vector or quaternion takes one line of name=values, separated by commas without spaces, and
// the last line also ends with a newline.
TEST(BodyRecordsTest, DumpTexts) {
  Transform t{{1.0f, 2.5f, -0.1f}, {0.0f, 0.0f, 0.0f, 1.0f}};
  EXPECT_EQ(t.StatsToString(), "position=1,2.5,-0.1\nrotation=0,0,0,1\n");
  MotionParams m;
  // These components exercise the number texts inside a record: exponent form on both sides,
  // seven-digit rounding, the special words and the sign of zero.
  m.velocity = {0.00001f, 12345678.0f, 1.0f / 3.0f};
  m.angularVelocity = {kNaN, -std::numeric_limits<float>::infinity(), -0.0f};
  EXPECT_EQ(m.StatsToString(), "velocity=1E-05,1.234568E+07,0.3333333\nangularVelocity=NaN,-Infinity,-0\n");
  EXPECT_EQ(VQPhysics::StringFormat::ToStatString(0.4f), "0.4");
  // The components are printed in stored order and as stored; this quaternion is not of unit
  // length and is not normalised first.
  EXPECT_EQ(VQPhysics::StringFormat::ToStatString(Quaternion{0.5f, -1.0f, 0.25f, 3.0f}), "0.5,-1,0.25,3");
}

}  // namespace
