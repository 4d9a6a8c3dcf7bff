// One shot on a table scene, played through the engine's headless frame loop: loads the scene,
// strikes the cue ball with the cue shot, steps the world in the chosen update mode until no ball
// moves, and reports each collision, each pocketed and each escaped ball as one line, then a
// summary; optionally a JSON-lines trace (as table-sim writes it) and a picture of the shot.
// Everything printed but the wall-clock line repeats byte for byte from run to run.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "engine/base/vector3.h"
#include "physics/scene/vqp_world.h"

namespace table_demo {

struct ShotOptions {
  std::string scenePath;
  // The scene object of the cue ball.
  std::string cueBall = "CueBall";
  // Aim on the table plane (x, z); by default from the cue ball towards the object "Ball1" (the
  // apex of the rack), or along +x when there is none.
  std::optional<engine::Vector3> aim;
  // m/s.
  float speed = 8.0f;
  // Where the cue strikes: x sideways (positive: to the right of the aim), y above the centre. The
  // default strikes a little below the centre, a touch of draw as a break is often played.
  float spinSide = 0.0f;
  float spinVertical = -0.1f;
  // Length of one physics step and of one frame, s.
  float step = 1.0f / 120.0f;
  // Overrides the scene's update mode. FixedStepUpdate and FrameUpdate step through the world
  // component's own calls; KXUpdate has the demo call KXUpdate(step) each frame; MatchUpdate has it
  // call UpdateWithIntegrateTimestep(frame, step, window); None steps nothing and is refused.
  std::optional<VQPhysics::VQPWorld::UpdateMode> updateMode;
  // Window of the long-window stepping in MatchUpdate, s. Kept short: the window's collisions are
  // predicted along the straight line from where a ball is to where it will be at the window's end,
  // so over a long window a ball whose path curves (spin, friction) can reach a cushion that was not
  // predicted, and that pair is not tested until the next prediction: the ball passes through.
  float window = 0.25f;
  // Simulated time after which balls still moving count as a fault, s.
  double maxSimulatedSeconds = 300.0;
  std::string tracePath;
  std::string picturePath;
  // Print the wall-clock line of the summary (the only line that differs between runs).
  bool wallClock = true;
};

// Exit codes of RunShot and of the demo.
inline constexpr int kShotOk = 0;
inline constexpr int kShotBadInput = 1;  // bad options, unreadable or refused scene, unwritable output
inline constexpr int kShotFault = 2;     // a ball escaped, or balls were still moving at the limit

// Plays the shot; events and the summary go to `out`, errors to `err`. Runs the engine's frame loop
// of this process: call it once per process.
int RunShot(const ShotOptions& options, std::ostream& out, std::ostream& err);

}  // namespace table_demo
