#include "apps/table_demo/pocket_detector.h"

#include <cmath>
#include <utility>

namespace table_demo {
namespace {

// Slack for the exit point lying on a mouth, m: the exit point is computed, so it may sit a
// rounding error off the mouth's end; a real cushion keeps a centre a whole radius away.
constexpr double kMouthSlack = 1e-4;

bool Finite(PlanePoint p) {
  return std::isfinite(p.x) && std::isfinite(p.z);
}

bool Inside(PlanePoint p, PlanePoint lo, PlanePoint hi) {
  return p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z;
}

}  // namespace

PocketDetector::PocketDetector(PlanePoint surfaceMin, PlanePoint surfaceMax, std::vector<PocketMouth> pockets)
    : min_(surfaceMin), max_(surfaceMax), pockets_(std::move(pockets)) {}

BallExit PocketDetector::Classify(PlanePoint from, PlanePoint to) const {
  BallExit exit;
  if (!Finite(to) || !Finite(from)) {
    exit.fate = BallFate::Escaped;
    exit.at = from;
    return exit;
  }
  if (Inside(to, min_, max_)) return exit;

  // The first point of the move outside the rectangle: the smallest t in (0, 1] at which the
  // move crosses an edge it is heading out of. Computed in double, the picture and the report
  // only read it.
  const double fx = from.x, fz = from.z;
  const double dx = static_cast<double>(to.x) - fx, dz = static_cast<double>(to.z) - fz;
  double t = 1.0;
  if (Inside(from, min_, max_)) {
    if (dx > 0.0) t = std::fmin(t, (max_.x - fx) / dx);
    if (dx < 0.0) t = std::fmin(t, (min_.x - fx) / dx);
    if (dz > 0.0) t = std::fmin(t, (max_.z - fz) / dz);
    if (dz < 0.0) t = std::fmin(t, (min_.z - fz) / dz);
    if (t < 0.0) t = 0.0;
  } else {
    t = 0.0;
  }
  const double ex = fx + dx * t, ez = fz + dz * t;
  exit.at = PlanePoint{static_cast<float>(ex), static_cast<float>(ez)};

  for (size_t i = 0; i < pockets_.size(); ++i) {
    const PocketMouth& m = pockets_[i];
    const double cx = (static_cast<double>(m.a.x) + m.b.x) / 2.0,
                 cz = (static_cast<double>(m.a.z) + m.b.z) / 2.0;
    const double half =
        std::hypot(static_cast<double>(m.a.x) - m.b.x, static_cast<double>(m.a.z) - m.b.z) / 2.0;
    if (std::hypot(ex - cx, ez - cz) <= half + kMouthSlack) {
      exit.fate = BallFate::Pocketed;
      exit.pocket = static_cast<int>(i);
      return exit;
    }
  }
  exit.fate = BallFate::Escaped;
  return exit;
}

}  // namespace table_demo
