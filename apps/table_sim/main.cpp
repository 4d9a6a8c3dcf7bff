// table-sim: runs a billiards scenario file through the physics engine and writes what happens as
// JSON lines, so shots can be replayed, compared and checked without writing C++.
//
//   table-sim SCENARIO        (a path, or - for standard input)
//   table-sim --hash SCENARIO (also a last line {"hash":"<16 hex digits>"}: FNV-1a over every
//                              body's state after every step, the engine's determinism fingerprint)
//
// Output: after every step (each repeat) and every resumption of an EnumStep, {"op","i","bodies"}
// with i the repeat or resumption index within its operation (EnumStep lines add "result", the
// resumption's answer); each raised event as {"event", <the Collision record's fields>}; a sphere
// cast's hits as {"op":"SphereCastAll","i","hits"}. Bad input: one line on standard error naming
// the JSON path, nothing on standard output, exit status 2.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "apps/table_sim/scenario.h"
#include "apps/table_sim/trace_writer.h"
#include "engine/base/debug.h"
#include "physics/world_state_hash.h"

namespace {

constexpr int kBadInput = 2;

bool ReadAll(const std::string& path, std::string& text) {
  try {
    if (path == "-") {
      text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
      return !std::cin.bad();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
  } catch (const std::exception&) {
    return false;  // a directory, or a read error the stream reports by throwing
  }
}

void Emit(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

int Run(table_sim::Scenario& sc, bool printHash) {
  using table_sim::Operation;
  VQPhysics::PhysicsWorld& world = *sc.world;
  table_sim::TraceWriter writer;
  for (std::size_t i = 0; i < sc.bodies.size(); ++i) writer.Name(sc.bodies[i].get(), sc.names[i]);
  writer.Name(&world.sphereCastBody(), "sphereCastBody");

  bool cancelSet = false;
  bool cancelValue = false;
  world.onCollision.Add([&](VQPhysics::Collision& c) {
    if (cancelSet) c.isCanceled = cancelValue;
    Emit(writer.CollisionLine("onCollision", c));
  });
  world.onAfterCollision.Add(
      [&](VQPhysics::Collision& c) { Emit(writer.CollisionLine("onAfterCollision", c)); });
  world.onCollisionGroup.Add(
      [&](VQPhysics::VQBetterList<VQPhysics::Collision>& g) { Emit(writer.GroupLine(g)); });

  VQPhysics::WorldStateHash hash;
  std::int64_t casts = 0;
  for (const Operation& op : sc.run) {
    switch (op.kind) {
      case Operation::Kind::Step:
        for (std::int64_t r = 0; r < op.repeat; ++r) {
          world.Step(op.deltaTime);
          hash.Add(world);
          Emit(writer.StepLine(op.name, r, world));
        }
        break;
      case Operation::Kind::StepWindow:
        world.Step(op.timeToSym, op.step, op.currentTime);
        hash.Add(world);
        Emit(writer.StepLine(op.name, 0, world));
        break;
      case Operation::Kind::EnumStep: {
        VQPhysics::EnumStepSequence seq = world.EnumStep(op.timeToSym, op.step, op.currentTime);
        for (std::int64_t r = 0;; ++r) {
          bool more = seq.MoveNext();
          hash.Add(world);
          Emit(writer.StepLine(op.name, r, world, &more));
          if (!more) break;
        }
        break;
      }
      case Operation::Kind::SphereCastAll: {
        const auto& hits =
            world.SphereCastAll(op.ray, op.radius, op.mass, op.maxDistance, *op.definitions, op.angVel);
        Emit(writer.HitsLine(casts++, hits));
        break;
      }
      case Operation::Kind::ApplyForce:
        op.body->ApplyForce(op.force, op.radiusVectGlobal, op.time, op.torqueMultiplierXZ,
                            op.torqueMultiplierY, op.topspinForceMultiplier, op.backspinForceMultiplier,
                            op.topspinLinearAccelerationMultiplier, op.backspinLinearAccelerationMultiplier,
                            op.minLinearAccelerationMultiplier);
        break;
      case Operation::Kind::Strike:
        op.body->ApplyForce(op.body->GetMotionOf(op.pointingDirection, op.speed, op.spinSetting));
        break;
      case Operation::Kind::Cancel:
        cancelSet = true;
        cancelValue = op.value;
        break;
    }
  }
  if (printHash) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "{\"hash\":\"%016llx\"}", static_cast<unsigned long long>(hash.value()));
    Emit(buf);
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Runs a billiards scenario through the physics engine and writes what happens as JSON lines."};
  std::string scenarioPath;
  bool printHash = false;
  app.add_option("SCENARIO", scenarioPath, "scenario file (JSON), or - for standard input")->required();
  app.add_flag("--hash", printHash, "end with {\"hash\":...}, the FNV-1a fingerprint of every step's state");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : kBadInput;
  }

  // Engine warnings (a refused window, an unknown resolver) go to standard error, never into the trace.
  engine::Debug::SetConsoleEcho(true);

  std::string text;
  if (!ReadAll(scenarioPath, text)) {
    std::fprintf(stderr, "table-sim: %s: cannot read the scenario file\n", scenarioPath.c_str());
    return kBadInput;
  }
  try {
    table_sim::Scenario sc = table_sim::LoadScenario(text);
    return Run(sc, printHash);
  } catch (const table_sim::ScenarioError& e) {
    std::fprintf(stderr, "table-sim: %s: %s\n", scenarioPath == "-" ? "<stdin>" : scenarioPath.c_str(),
                 e.what());
    return kBadInput;
  } catch (const std::exception& e) {
    // Not bad input: the engine failed while running (out of memory, a fault of its own).
    std::fflush(stdout);
    std::fprintf(stderr, "table-sim: %s: the run stopped: %s\n", scenarioPath.c_str(), e.what());
    return 1;
  }
}
