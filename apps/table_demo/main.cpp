// table_demo: plays one shot on a table scene through the headless engine and reports it.
//
//   table_demo [--scene FILE] [--aim X,Z] [--speed M/S] [--spin SIDE,VERTICAL] [--step S]
//              [--update-mode MODE] [--window S] [--trace FILE] [--picture FILE.png|FILE.svg]
//              [--max-time S] [--no-wall-clock]
//
// Prints one line per collision ("time  kind  body  body"), per pocketed and per escaped ball,
// then a summary. Exit code 0 when every ball came to rest on the table or in a pocket, 2 when a
// ball escaped or balls were still moving at the time limit, 1 for bad input.
#include <CLI/CLI.hpp>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "apps/table_demo/shot_run.h"

#ifndef TABLE_DEMO_DEFAULT_SCENE
#define TABLE_DEMO_DEFAULT_SCENE "data/tables/standard_table.json"
#endif

int main(int argc, char** argv) {
  table_demo::ShotOptions o;
  o.scenePath = TABLE_DEMO_DEFAULT_SCENE;
  std::vector<float> aim;
  std::vector<float> spin;
  std::string mode;

  CLI::App app{"Plays one shot on a pool table scene and reports every collision."};
  app.add_option("--scene", o.scenePath, "Scene file (JSON)")->capture_default_str();
  app.add_option("--cue", o.cueBall, "Scene object of the cue ball")->capture_default_str();
  app.add_option("--aim", aim, "Aim on the table plane as X,Z (default: towards Ball1)")
      ->delimiter(',')
      ->expected(2);
  app.add_option("--speed", o.speed, "Shot speed, m/s")->capture_default_str();
  app.add_option("--spin", spin, "Strike offset SIDE,VERTICAL in [-1, 1] (default 0,-0.1: a touch of draw)")
      ->delimiter(',')
      ->expected(2);
  app.add_option("--step", o.step, "Physics step and frame length, s")->capture_default_str();
  app.add_option("--update-mode", mode,
                 "FixedStepUpdate, FrameUpdate, KXUpdate or MatchUpdate (default: the scene's)");
  app.add_option("--window", o.window, "Window of the long-window stepping (MatchUpdate), s")
      ->capture_default_str();
  app.add_option("--max-time", o.maxSimulatedSeconds,
                 "Simulated seconds after which moving balls are a fault")
      ->capture_default_str();
  app.add_option("--trace", o.tracePath, "Write the JSON-lines trace to FILE");
  app.add_option("--picture", o.picturePath, "Draw the shot to FILE.png or FILE.svg");
  bool noWallClock = false;
  app.add_flag("--no-wall-clock", noWallClock,
               "Leave out the wall-clock line (output then repeats byte for byte)");
  // A repeated option takes its last value, so that a wrapper's defaults can be overridden.
  for (CLI::Option* opt : app.get_options()) {
    if (opt->get_name() != "--aim" && opt->get_name() != "--spin" && opt->get_expected_max() == 1) {
      opt->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : table_demo::kShotBadInput;
  }

  if (aim.size() == 2) o.aim = engine::Vector3{aim[0], 0.0f, aim[1]};
  if (spin.size() == 2) {
    o.spinSide = spin[0];
    o.spinVertical = spin[1];
  }
  o.wallClock = !noWallClock;
  if (!mode.empty()) {
    using M = VQPhysics::VQPWorld::UpdateMode;
    static const std::map<std::string, M> kModes = {{"FixedStepUpdate", M::FixedStepUpdate},
                                                    {"FrameUpdate", M::FrameUpdate},
                                                    {"KXUpdate", M::KXUpdate},
                                                    {"None", M::None},
                                                    {"MatchUpdate", M::MatchUpdate}};
    auto it = kModes.find(mode);
    if (it == kModes.end()) {
      std::cerr << "table_demo: unknown update mode " << mode
                << " (FixedStepUpdate, FrameUpdate, KXUpdate, MatchUpdate)\n";
      return table_demo::kShotBadInput;
    }
    o.updateMode = it->second;
  }
  return table_demo::RunShot(o, std::cout, std::cerr);
}
