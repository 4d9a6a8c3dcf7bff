// Costs of the per-ball work of a step: free integration and the cloth friction step for a small
// (16) and a large (1,024) rack of balls, and one cue strike. Each reports ns per ball-step and the
// heap allocations counted inside the timed loop (expected 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/common/alloc_counter.h"
#include "physics/physics_body.h"
#include "physics/physics_constants.h"
#include "physics/sphere_shape.h"

namespace {

using VQPhysics::PhysicsBody;

std::vector<std::unique_ptr<PhysicsBody>> MakeBalls(int count, VQPhysics::PhysicsConstants& constants) {
  constants.floorPhysicsDefinitions->dynamicFrictionCoefficient = 0.2f;
  constants.floorPhysicsDefinitions->rollingFrictionCoefficient = 0.01f;
  auto sphere = std::make_shared<VQPhysics::SphereShape>();
  sphere->radius = 0.028575f;
  sphere->mass = 0.17f;
  std::vector<std::unique_ptr<PhysicsBody>> balls;
  for (int i = 0; i < count; ++i) {
    auto b = std::make_unique<PhysicsBody>();
    b->type = VQPhysics::PhysicsBodyType::DynamicBody;
    b->shape = sphere;
    b->currentTransform.position =
        engine::Vector3{0.06f * static_cast<float>(i % 32), 0.0f, 0.06f * static_cast<float>(i / 32)};
    b->myMotion.velocity = engine::Vector3{1.5f, 0.0f, 0.25f * static_cast<float>(i % 7)};
    b->myMotion.angularVelocity = engine::Vector3{3.0f, 2.0f, -10.0f};
    balls.push_back(std::move(b));
  }
  return balls;
}

void ReportPerBallStep(benchmark::State& state, int balls, std::uint64_t allocs) {
  state.counters["ns_per_ball_step"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * balls,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs"] = static_cast<double>(allocs);
  state.SetItemsProcessed(state.iterations() * balls);
}

void BM_FreeIntegration(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  VQPhysics::PhysicsConstants constants;
  auto balls = MakeBalls(count, constants);
  std::uint64_t before = bench::AllocCount();
  for (auto _ : state) {
    for (auto& b : balls) b->AdvanceTransform(0.001f);
    benchmark::ClobberMemory();
  }
  ReportPerBallStep(state, count, bench::AllocCount() - before);
}
BENCHMARK(BM_FreeIntegration)->Arg(16)->Arg(1024);

void BM_FrictionStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  VQPhysics::PhysicsConstants constants;
  auto balls = MakeBalls(count, constants);
  // Each ball works on a copy of its starting motion, so every iteration measures the same mix of
  // sliding, rolling and spin decay instead of a rack that has come to rest.
  std::vector<PhysicsBody::MotionParams> start;
  for (auto& b : balls) start.push_back(b->myMotion);
  std::vector<PhysicsBody::MotionParams> work = start;
  std::uint64_t before = bench::AllocCount();
  int round = 0;
  for (auto _ : state) {
    if (++round == 200) {
      round = 0;
      work = start;  // same size: a copy into existing storage
    }
    for (int i = 0; i < count; ++i)
      balls[static_cast<std::size_t>(i)]->AdvanceMotion(0.001f, constants, work[static_cast<std::size_t>(i)]);
    benchmark::ClobberMemory();
  }
  ReportPerBallStep(state, count, bench::AllocCount() - before);
}
BENCHMARK(BM_FrictionStep)->Arg(16)->Arg(1024);

void BM_CueShot(benchmark::State& state) {
  VQPhysics::PhysicsConstants constants;
  auto balls = MakeBalls(1, constants);
  PhysicsBody& ball = *balls[0];
  std::uint64_t before = bench::AllocCount();
  for (auto _ : state) {
    ball.Stop();
    ball.ApplyForce(engine::Vector3{0.0f, 0.0f, 10.0f}, engine::Vector3{0.3f, 0.5f, -1.0f}, 0.01f, 1.0f, 1.0f,
                    1.2f, 0.8f, 1.1f, 0.9f, 1.0f);
    PhysicsBody::MotionParams m =
        ball.GetMotionOf(engine::Vector3{1.0f, 0.0f, 1.0f}, 2.0f, engine::Vector3{0.2f, 0.5f, 0.0f});
    benchmark::DoNotOptimize(m);
    benchmark::DoNotOptimize(ball.myMotion);
  }
  state.counters["allocs"] = static_cast<double>(bench::AllocCount() - before);
}
BENCHMARK(BM_CueShot);

}  // namespace
