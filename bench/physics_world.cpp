// Benchmarks of the stepping world: the 16-ball break at 1/120 s, 64 to 1,024 balls moving on a
// large table, a sphere cast and the window stepping over 3 s. Every benchmark restores the
// starting state between passes (the world keeps its lists, so after the first pass nothing should
// be allocated) and reports ns_per_ball_step and allocs_per_step over the passes after the first.
// BM_Break16Callgrind runs one pass with callgrind's instrumentation switched on around the steps
// only, for scripts/bench --callgrind.
#include "physics/physics_world.h"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/alloc_counter.h"
#include "physics/physics_body.h"
#include "tests/physics_world/body_factory.h"
#include "tests/physics_world/break_table.h"

namespace {

using Clock = std::chrono::steady_clock;
using VQPhysics::PhysicsBody;
using VQPhysics::PhysicsWorld;

// The state of every body, to run the same shot again on a warmed-up world.
class Snapshot {
 public:
  explicit Snapshot(const PhysicsWorld& world) {
    for (std::int32_t i = 0; i < world.physicsBodies.size; ++i) {
      PhysicsBody* b = world.physicsBodies.Get(i);
      bodies_.push_back(b);
      transforms_.push_back(b->currentTransform);
      motions_.push_back(b->myMotion);
    }
  }
  void Restore() const {
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
      bodies_[i]->currentTransform = transforms_[i];
      bodies_[i]->myMotion = motions_[i];
    }
  }

 private:
  std::vector<PhysicsBody*> bodies_;
  std::vector<VQPhysics::Transform> transforms_;
  std::vector<VQPhysics::MotionParams> motions_;
};

// Accumulates the cost of the measured passes (all but the first, which warms the lists up).
struct Tally {
  std::int64_t ns = 0;
  std::int64_t steps = 0;
  std::int64_t ballSteps = 0;
  std::int64_t allocs = 0;
  double simulated = 0.0;

  template <class Body>
  void Pass(bool measured, std::int64_t steps_, std::int64_t balls, double seconds, Body&& body) {
    std::uint64_t a0 = bench::AllocCount();
    auto t0 = Clock::now();
    body();
    auto t1 = Clock::now();
    std::uint64_t a1 = bench::AllocCount();
    if (!measured) return;
    ns += std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
    steps += steps_;
    ballSteps += steps_ * balls;
    allocs += static_cast<std::int64_t>(a1 - a0);
    simulated += seconds;
  }

  void Report(benchmark::State& state) const {
    if (steps == 0) return;
    state.counters["ns_per_ball_step"] = static_cast<double>(ns) / static_cast<double>(ballSteps);
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
    if (simulated > 0.0) state.counters["ns_per_sim_second"] = static_cast<double>(ns) / simulated;
  }
};

constexpr int kBreakSteps = 1200;  // 10 s at 1/120 s

void BM_Break16(benchmark::State& state) {
  break_table::Table table;
  int events = 0;
  table.world.onCollision.Add([&](VQPhysics::Collision&) { ++events; });
  Snapshot start(table.world);
  Tally tally;
  bool warm = false;
  for (auto _ : state) {
    start.Restore();
    tally.Pass(warm, kBreakSteps, 16, kBreakSteps * static_cast<double>(break_table::kStep), [&] {
      for (int i = 0; i < kBreakSteps; ++i) table.world.Step(break_table::kStep);
    });
    warm = true;
  }
  benchmark::DoNotOptimize(events);
  tally.Report(state);
}
BENCHMARK(BM_Break16)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One pass of the break for callgrind: a warm-up pass, then the measured pass with instrumentation.
void BM_Break16Callgrind(benchmark::State& state) {
  break_table::Table table;
  Snapshot start(table.world);
  for (auto _ : state) {
    for (int i = 0; i < kBreakSteps; ++i) table.world.Step(break_table::kStep);
    start.Restore();
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < kBreakSteps; ++i) table.world.Step(break_table::kStep);
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT("break16");
  }
  state.counters["ball_steps"] = kBreakSteps * 16.0;
}
BENCHMARK(BM_Break16Callgrind)->Iterations(1)->Unit(benchmark::kMillisecond);

// n balls on a grid over a table scaled to keep the break's density, each with its own velocity
// (a fixed pseudo-random sequence, so every run is the same), inside four cushions.
class MovingTable {
 public:
  PhysicsWorld world;

  explicit MovingTable(int n) {
    world.worldConstants.floorPhysicsDefinitions->dynamicFrictionCoefficient = 0.2f;
    world.worldConstants.floorPhysicsDefinitions->rollingFrictionCoefficient = 0.01f;
    ball_->restitutionCoefficient = 0.95f;
    cushion_->restitutionCoefficient = 0.8f;
    cushion_->coefficientOfRestitutionPriority = 1.0f;
    int side = 1;
    while (side * side < n) ++side;
    const float spacing = 0.15f;
    const float half = static_cast<float>(side) * spacing * 0.5f + 0.1f;
    std::uint32_t seed = 12345u;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;  // [-0.5, 0.5)
    };
    for (int i = 0; i < n; ++i) {
      float x = -half + 0.1f + spacing * 0.5f + static_cast<float>(i % side) * spacing;
      float z = -half + 0.1f + spacing * 0.5f + static_cast<float>(i / side) * spacing;
      bodies_.push_back(physics_world_test::NewBall(break_table::kBallRadius, break_table::kBallMass, ball_,
                                                    {x, 0.0f, z}, {next() * 4.0f, 0.0f, next() * 4.0f}));
    }
    Cushion({-half, 0.0f, half}, {half, 0.0f, half});
    Cushion({-half, 0.0f, -half}, {half, 0.0f, -half});
    Cushion({half, 0.0f, -half}, {half, 0.0f, half});
    Cushion({-half, 0.0f, -half}, {-half, 0.0f, half});
    for (auto& b : bodies_) world.AddPhysicsBody(b.get());
  }

 private:
  void Cushion(engine::Vector3 p1, engine::Vector3 p2) {
    bodies_.push_back(physics_world_test::NewCushion(cushion_, p1, p2));
  }

  std::vector<std::unique_ptr<PhysicsBody>> bodies_;
  std::shared_ptr<VQPhysics::PhysicsBodyDefinition> ball_ =
      std::make_shared<VQPhysics::PhysicsBodyDefinition>();
  std::shared_ptr<VQPhysics::PhysicsBodyDefinition> cushion_ =
      std::make_shared<VQPhysics::PhysicsBodyDefinition>();
};

void BM_MovingBalls(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int steps = 120;  // 1 s at 1/120 s
  MovingTable table(n);
  Snapshot start(table.world);
  Tally tally;
  bool warm = false;
  for (auto _ : state) {
    start.Restore();
    tally.Pass(warm, steps, n, steps * static_cast<double>(break_table::kStep), [&] {
      for (int i = 0; i < steps; ++i) table.world.Step(break_table::kStep);
    });
    warm = true;
  }
  tally.Report(state);
}
BENCHMARK(BM_MovingBalls)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A ball-sized probe from the cue ball through the rack, against all 20 bodies of the break table.
void BM_SphereCast(benchmark::State& state) {
  break_table::Table table;
  VQPhysics::PhysicsBodyDefinition probe;
  const VQPhysics::Ray ray{table.cue().currentTransform.position, {1.0f, 0.0f, 0.0f}};
  Tally tally;
  bool warm = false;
  std::int32_t hits = 0;
  for (auto _ : state) {
    tally.Pass(warm, 1, table.world.physicsBodies.size, 0.0, [&] {
      hits = table.world.SphereCastAll(ray, break_table::kBallRadius, break_table::kBallMass, 2.5f, probe, {})
                 .size;
    });
    warm = true;
  }
  benchmark::DoNotOptimize(hits);
  tally.Report(state);
  state.counters["hits"] = hits;
}
BENCHMARK(BM_SphereCast);

// The window stepping of the break over 3 s at 1/120 s (360 steps), one call per pass.
void BM_WindowStep3s(benchmark::State& state) {
  break_table::Table table;
  Snapshot start(table.world);
  Tally tally;
  bool warm = false;
  for (auto _ : state) {
    start.Restore();
    tally.Pass(warm, 360, 16, 3.0, [&] { table.world.Step(3.0f, break_table::kStep, 0.0f); });
    warm = true;
  }
  tally.Report(state);
}
BENCHMARK(BM_WindowStep3s)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
