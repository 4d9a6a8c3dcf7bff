// Telling pocketed balls from escaped ones: where a move leaves the playing surface decides.
#include "apps/table_demo/pocket_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace table_demo {
namespace {

// The standard table: 2.54 x 1.27 m, corner noses ending 0.082 m from each corner, a side mouth of
// 0.13 m on the +z rail only (a table of cases needs one of each).
PocketDetector Table() {
  const float hx = 1.27f, hz = 0.635f, dc = 0.082f, ds = 0.065f;
  return PocketDetector(
      {-hx, -hz}, {hx, hz},
      {{"TopRightPocket", {hx - dc, hz}, {hx, hz - dc}}, {"TopSidePocket", {-ds, hz}, {ds, hz}}});
}

TEST(PocketDetectorTest, WhereTheMoveLeavesTheSurfaceDecides) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    PlanePoint from, to;
    BallFate fate;
    int pocket;
    PlanePoint at;
  };
  const Case cases[] = {
      {"stays inside", {0.0f, 0.0f}, {0.5f, 0.3f}, BallFate::OnTable, -1, {}},
      {"ends on the nose line", {0.0f, 0.0f}, {0.0f, 0.635f}, BallFate::OnTable, -1, {}},
      {"through the side mouth", {0.03f, 0.5f}, {0.03f, 0.7f}, BallFate::Pocketed, 1, {0.03f, 0.635f}},
      {"corner, over the long rail", {1.2f, 0.5f}, {1.24f, 0.7f}, BallFate::Pocketed, 0, {1.227f, 0.635f}},
      {"corner, over the short rail", {1.1f, 0.6f}, {1.3f, 0.6f}, BallFate::Pocketed, 0, {1.27f, 0.6f}},
      {"corner, through the corner itself",
       {1.2f, 0.565f},
       {1.3f, 0.665f},
       BallFate::Pocketed,
       0,
       {1.27f, 0.635f}},
      {"through a cushion beside the side mouth",
       {0.1f, 0.5f},
       {0.1f, 0.7f},
       BallFate::Escaped,
       -1,
       {0.1f, 0.635f}},
      {"through a cushion beside the corner",
       {1.0f, 0.5f},
       {1.0f, 0.7f},
       BallFate::Escaped,
       -1,
       {1.0f, 0.635f}},
      {"through the pocketless -z rail",
       {0.0f, -0.5f},
       {0.0f, -0.7f},
       BallFate::Escaped,
       -1,
       {0.0f, -0.635f}},
      {"far out in one step", {0.0f, 0.0f}, {0.0f, 12.7f}, BallFate::Pocketed, 1, {0.0f, 0.635f}},
      {"a NaN position", {0.2f, 0.1f}, {nan, 0.1f}, BallFate::Escaped, -1, {0.2f, 0.1f}},
  };
  const PocketDetector table = Table();
  for (const Case& c : cases) {
    const BallExit e = table.Classify(c.from, c.to);
    EXPECT_EQ(e.fate, c.fate) << c.what;
    EXPECT_EQ(e.pocket, c.pocket) << c.what;
    if (c.fate != BallFate::OnTable) {
      EXPECT_NEAR(e.at.x, c.at.x, 1e-3f) << c.what;
      EXPECT_NEAR(e.at.z, c.at.z, 1e-3f) << c.what;
    }
  }
}

}  // namespace
}  // namespace table_demo
