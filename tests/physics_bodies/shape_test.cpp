// Shapes: defaults, mass properties, distance to the surface, the boxes on the table plane (sphere
// swept between two centres, rotated segment, chain of segments) and the diagnostic texts.
#include "physics/shape.h"

#include <gtest/gtest.h>

#include "physics/composite_line_shape.h"
#include "physics/line_shape.h"
#include "physics/sphere_shape.h"
#include "test_support.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using physics_bodies_test::SameBits;
using VQPhysics::AABBBounds;
using VQPhysics::CompositeLineShape;
using VQPhysics::LineShape;
using VQPhysics::Shape;
using VQPhysics::SphereShape;
using VQPhysics::Transform;

::testing::AssertionResult SameBox(const AABBBounds& b, float minX, float minZ, float maxX, float maxZ) {
  // Each later comparison runs only while the earlier ones hold, so the result returned belongs to
  // the first bound that differs.
  auto r = SameBits(b.bottomLeftBound.x, minX);
  // The box is flat on the table plane: a bound's y holds the world's z, and the world's height
  // has no place in it.
  if (r) r = SameBits(b.bottomLeftBound.y, minZ);
  if (r) r = SameBits(b.topRightBound.x, maxX);
  if (r) r = SameBits(b.topRightBound.y, maxZ);
  return r;
}

// Builds a placement from a point, unrotated unless a rotation is given.
Transform At(Vector3 p, Quaternion q = Quaternion::identity()) {
  Transform t;
  t.position = p;
  t.rotation = q;
  return t;
}

TEST(ShapeTest, DefaultsAndMassProperties) {
  Shape base;
  SphereShape sphere;
  LineShape line;
  CompositeLineShape chain;
  // The casts give the braced list a single element type. Pointers to four different classes would
  // not let the loop deduce one.
  for (const Shape* s : {static_cast<const Shape*>(&base), static_cast<const Shape*>(&sphere),
                         static_cast<const Shape*>(&line), static_cast<const Shape*>(&chain)}) {
    EXPECT_EQ(s->mass, 1.0f);
    EXPECT_TRUE(s->isActive);
    EXPECT_FALSE(s->isTrigger);
  }
  EXPECT_EQ(sphere.radius, 0.0f);
  EXPECT_TRUE(SameBits(sphere.position, Vector3{}));
  EXPECT_TRUE(chain.lineShapes.empty());

  // 0.5 * (0.5 * 2) / 5 = 0.1 per kg, 0.2 for 2 kg.
  sphere.radius = 0.5f;
  sphere.mass = 2.0f;
  // This is the solid sphere's 2/5 * r^2, and the full moment is that value times the mass.
  EXPECT_TRUE(SameBits(sphere.MomentOfInertiaWithoutMass(), 0.1f));
  EXPECT_TRUE(SameBits(sphere.MomentOfInertia(), 0.2f));
  // A mass other than zero shows that the zero moments below come from the shape and not from the
  // mass.
  line.mass = 5.0f;
  chain.mass = 5.0f;
  EXPECT_EQ(line.MomentOfInertia(), 0.0f);
  EXPECT_EQ(chain.MomentOfInertia(), 0.0f);
  EXPECT_EQ(base.MomentOfInertiaWithoutMass(), 0.0f);

  // The argument has no influence: a sphere answers with its radius for a vector of any length or
  // direction, and a line answers 0.
  EXPECT_EQ(sphere.GetDistanceToSurface(Vector3{3.0f, -7.0f, 0.0f}), 0.5f);
  EXPECT_EQ(line.GetDistanceToSurface(Vector3{0.0f, -1.0f, 0.0f}), 0.0f);
  EXPECT_EQ(base.SilhouetteArea(Vector3{0.0f, 1.0f, 0.0f}), 0.0f);
  // The sphere refuses the question instead of giving the base's 0, so a caller cannot mistake a
  // missing area for an empty one.
  EXPECT_THROW((void)sphere.SilhouetteArea(Vector3{0.0f, 1.0f, 0.0f}), VQPhysics::ShapeNotImplementedError);
}

TEST(ShapeTest, SphereBoxes) {
  SphereShape sphere;
  sphere.radius = 0.5f;
  sphere.position = Vector3{9.0f, 9.0f, 9.0f};  // the offset plays no part in the box
  // Standing still: the square of side 2r around the centre; height and rotation never count.
  EXPECT_TRUE(SameBox(
      sphere.GetBounds(At({1.0f, 5.0f, 2.0f}), At({1.0f, -3.0f, 2.0f}, Quaternion{0.0f, 1.0f, 0.0f, 0.0f})),
      0.5f, 1.5f, 1.5f, 2.5f));
  // Moving: from the least start/end - r to the greatest + r on each axis.
  EXPECT_TRUE(
      SameBox(sphere.GetBounds(At({1.0f, 0.0f, 2.0f}), At({-1.0f, 0.0f, 4.0f})), -1.5f, 1.5f, 1.5f, 4.5f));
  // A negative radius gives the same box as its absolute value.
  sphere.radius = -0.5f;
  // On x the centres 1 and -1 give -1.5 to 1.5, on z 2 and 4 give 1.5 to 4.5. Used with its sign,
  // the radius would shrink the box to -0.5 to 0.5 on x.
  EXPECT_TRUE(
      SameBox(sphere.GetBounds(At({1.0f, 0.0f, 2.0f}), At({-1.0f, 0.0f, 4.0f})), -1.5f, 1.5f, 1.5f, 4.5f));
}

TEST(ShapeTest, SegmentAndChainBoxes) {
  // A quarter turn about the vertical, placed at (1, 0, 2).
  const float h = 0.70710677f;
  // This turn takes (x, z) to (z, -x) before the offset is added: (1, 0.5) becomes (0.5, -1) and
  // then (1.5, 1). Because h is rounded, some results miss the round number by a last bit, hence
  // the hexadecimal bounds.
  const Transform turned = At({1.0f, 0.0f, 2.0f}, Quaternion{0.0f, h, 0.0f, h});
  auto line = std::make_shared<LineShape>();
  line->point1 = Vector3{1.0f, 0.0f, 0.5f};
  line->point2 = Vector3{-2.0f, 0.3f, 0.25f};
  // Rotated ends (1.5, 0, 1.0000001) and (1.2499999, 0.3, 4); the predicted transform is ignored.
  const AABBBounds box = line->GetBounds(turned, At({50.0f, 0.0f, 50.0f}));
  // The corners mix the two ends: the least x comes from point2 and the least z from point1.
  EXPECT_TRUE(SameBox(box, 0x1.3ffffep+0f, 0x1.000002p+0f, 1.5f, 4.0f));

  CompositeLineShape chain;
  EXPECT_TRUE(SameBox(chain.GetBounds(turned, turned), 0.0f, 0.0f, 0.0f, 0.0f));  // empty: at the origin
  chain.lineShapes.push_back(line);
  // A chain of one segment has exactly that segment's box. The empty chain's box at the origin
  // must not be merged in, or both minima would drop to 0.
  EXPECT_TRUE(SameBox(chain.GetBounds(turned, turned), 0x1.3ffffep+0f, 0x1.000002p+0f, 1.5f, 4.0f));
  auto second = std::make_shared<LineShape>();
  second->point1 = Vector3{0.0f, 0.0f, -3.0f};  // rotated and placed: (-1.9999998, 0, 1.9999998)
  second->point2 = Vector3{0.0f, 0.0f, 0.0f};   // (1, 0, 2)
  chain.lineShapes.push_back(second);
  chain.lineShapes.push_back(nullptr);  // an empty slot adds nothing
  // The prediction differs from the calls above and again plays no part. The second segment spans
  // about -2 to 1 on x at a z of about 2, so only the least x moves and the other three bounds
  // stay those of the first.
  const AABBBounds both = chain.GetBounds(turned, At({}));
  EXPECT_TRUE(SameBits(both.bottomLeftBound.x, -0x1.fffffcp+0f));
  EXPECT_TRUE(SameBits(both.bottomLeftBound.y, 0x1.000002p+0f));
  EXPECT_TRUE(SameBits(both.topRightBound.x, 1.5f));
  EXPECT_TRUE(SameBits(both.topRightBound.y, 4.0f));
}

TEST(ShapeTest, Texts) {
  EXPECT_EQ(Shape().StatsToString(), "");
  SphereShape sphere;
  sphere.radius = 0.03f;
  sphere.position = Vector3{0.5f, -1.0f, 2.25f};
  // Numbers are written in short form, without trailing zeros: -1 and not -1.0.
  EXPECT_EQ(sphere.StatsToString(), "Sphere\nradius=0.03\nposition=0.5,-1,2.25\n");

  auto line = std::make_shared<LineShape>();
  line->point1 = Vector3{1.0f, 0.0f, 0.5f};
  line->point2 = Vector3{-2.0f, 0.3f, 0.25f};
  line->usesNormal = true;
  line->normal = Vector3{0.0f, 0.0f, -1.0f};
  const std::string lineText =
      "LineShape\npoint1=1,0,0.5\npoint2=-2,0.3,0.25\nusesNormal=True\nnormal=0,0,-1\n";
  EXPECT_EQ(line->StatsToString(), lineText);

  CompositeLineShape chain;
  // An empty chain still writes its heading.
  EXPECT_EQ(chain.StatsToString(), "CompositeLineShape:\n");
  chain.lineShapes.push_back(line);
  chain.lineShapes.push_back(std::make_shared<LineShape>());
  // The heading is followed by the full text of each segment in list order, with no separator or
  // indent added.
  EXPECT_EQ(chain.StatsToString(),
            "CompositeLineShape:\n" + lineText +
                "LineShape\npoint1=0,0,0\npoint2=0,0,0\nusesNormal=False\nnormal=0,0,0\n");
}

TEST(ShapeTest, SphereCloneKeepsGeometryOnly) {
  SphereShape sphere;
  sphere.radius = 0.03f;
  sphere.position = Vector3{0.0f, 0.01f, 0.0f};
  // Mass and both flags are moved away from their defaults of 1, true and false, so the copy's
  // values below show that they were reset and not carried over.
  sphere.mass = 3.0f;
  sphere.isActive = false;
  sphere.isTrigger = true;
  const auto copy = sphere.Clone();
  EXPECT_EQ(copy->radius, 0.03f);
  EXPECT_TRUE(SameBits(copy->position, Vector3{0.0f, 0.01f, 0.0f}));
  // Whoever clones a sphere must set the mass again where it matters: MomentOfInertia scales with
  // it, so this copy's moment is a third of the original's.
  EXPECT_EQ(copy->mass, 1.0f);
  EXPECT_TRUE(copy->isActive);
  EXPECT_FALSE(copy->isTrigger);
}

}  // namespace
