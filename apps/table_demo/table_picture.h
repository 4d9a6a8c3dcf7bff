// A top view of one shot: the table's cloth and rails, the cushion segments, the pockets and each
// ball's path with a dot at each of its collisions, written as PNG or SVG through cairo. It draws
// from the plain record below, filled by whoever ran the shot; it knows nothing of the physics.
#pragma once

#include <string>
#include <vector>

namespace table_demo {

// A point on the table plane: world x to the right, world z up the picture, in metres.
struct PlanePoint {
  float x = 0.0f;
  float z = 0.0f;
};

struct TablePicture {
  struct Segment {
    PlanePoint a{};
    PlanePoint b{};
  };
  struct Pocket {
    PlanePoint centre{};
    float radius = 0.0f;  // m
  };
  struct BallPath {
    // 0 is the cue ball (white); 1..15 the object balls in their usual colours (9..15 striped).
    int number = 0;
    float radius = 0.0f;  // m
    // Centre positions in time order, from the start to where the ball stopped or left the table.
    std::vector<PlanePoint> path;
    // Centre positions at the ball's collisions.
    std::vector<PlanePoint> collisions;
    bool pocketed = false;
  };

  // The playing surface inside the cushion noses, m.
  PlanePoint surfaceMin{};
  PlanePoint surfaceMax{};
  std::vector<Segment> cushions;
  std::vector<Pocket> pockets;
  std::vector<BallPath> balls;
  // One line written on the rail below the table (the shot and its outcome); may be empty.
  std::string caption;
};

// Writes the picture to `path`; the format is chosen by the extension, ".png" or ".svg" (any case).
// Returns the empty text on success, else a message naming the file and the failure.
std::string WriteTablePicture(const TablePicture& picture, const std::string& path);

}  // namespace table_demo
