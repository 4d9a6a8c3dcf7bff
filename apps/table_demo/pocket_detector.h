// Tells, for each ball and each step of the demo, whether the ball is still on the playing surface,
// has dropped into a pocket, or has escaped. The engine knows nothing of pockets: a pocket is a gap
// in the cushion chains, given here by its mouth (the two cushion-nose ends on either side of it).
// A ball's centre can cross the nose lines only through such a gap, because a cushion keeps the
// centre one radius inside; a centre found beyond the nose lines anywhere else has passed through a
// cushion: it escaped, which is a fault of the simulation.
#pragma once

#include <string>
#include <vector>

#include "apps/table_demo/table_picture.h"

namespace table_demo {

struct PocketMouth {
  std::string name;
  // The cushion-nose ends on either side of the gap, on the edge of the playing surface, m.
  PlanePoint a{};
  PlanePoint b{};
};

enum class BallFate { OnTable, Pocketed, Escaped };

struct BallExit {
  BallFate fate = BallFate::OnTable;
  // The pocket's index in PocketDetector::pockets() when pocketed, else -1.
  int pocket = -1;
  // Where the centre left the playing surface (the start of the move for a non-finite position).
  PlanePoint at{};
};

class PocketDetector {
 public:
  // surfaceMin/surfaceMax: the rectangle inside the cushion noses, m.
  PocketDetector(PlanePoint surfaceMin, PlanePoint surfaceMax, std::vector<PocketMouth> pockets);

  // A ball's centre moved from `from` (on the surface) to `to` during one step. A move that stays on
  // the surface (edges included) is OnTable; one that leaves it is Pocketed when the point where it
  // left lies within a pocket's mouth (no farther from the mouth's midpoint than half its width,
  // which for a corner pocket covers both rails up to the corner), else Escaped. A non-finite
  // position is Escaped.
  BallExit Classify(PlanePoint from, PlanePoint to) const;

  const std::vector<PocketMouth>& pockets() const { return pockets_; }
  PlanePoint surfaceMin() const { return min_; }
  PlanePoint surfaceMax() const { return max_; }

 private:
  PlanePoint min_;
  PlanePoint max_;
  std::vector<PocketMouth> pockets_;
};

}  // namespace table_demo
