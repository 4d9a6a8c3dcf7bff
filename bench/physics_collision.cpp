// Costs of collision detection and resolution: the exact ball-ball and ball-segment tests (tests
// per second), a broad-phase fill of 16, 64, 256 and 1,024 balls as a first fill (a new broad
// phase), a rebuild after Clear and a reuse fill, each with the heap allocations counted inside the
// timed loop (expected 0 for the rebuild and the reuse), and one call of each pairwise resolver.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/common/alloc_counter.h"
#include "physics/collision.h"
#include "physics/collision_detection.h"
#include "physics/collision_resolution.h"
#include "physics/containers/vq_better_list.h"
#include "physics/line_shape.h"
#include "physics/physics_body.h"
#include "physics/physics_constants.h"
#include "physics/sphere_shape.h"
#include "physics/sweep_broad_phase.h"

namespace {

using engine::Vector3;
using VQPhysics::ColliderBody;
using VQPhysics::Collision;
using VQPhysics::CollisionDetection;
using VQPhysics::PhysicsBody;

// Two balls touch when their centres are 0.05715 m apart, just under the 0.06 m grid step of the
// rack below.
constexpr float kRadius = 0.028575f;
constexpr float kFrame = 1.0f / 60.0f;

// Each ball gets a sphere of its own, kept alive by the body's shared pointer. The fixed spin,
// restitution and friction mean that the balls differ only in position and velocity.
std::unique_ptr<PhysicsBody> Ball(Vector3 position, Vector3 velocity) {
  auto sphere = std::make_shared<VQPhysics::SphereShape>();
  sphere->radius = kRadius;
  sphere->mass = 0.17f;
  auto b = std::make_unique<PhysicsBody>();
  b->type = VQPhysics::PhysicsBodyType::DynamicBody;
  b->shape = sphere;
  b->currentTransform.position = position;
  b->myMotion.velocity = velocity;
  b->myMotion.angularVelocity = Vector3{3.0f, 2.0f, -10.0f};
  b->physicsDefinitions->restitutionCoefficient = 0.95f;
  b->physicsDefinitions->dynamicFrictionCoefficient = 0.05f;
  b->physicsDefinitions->applyThrow = true;
  return b;
}

// Pairs a body with its transform after dt, which gives the tests the far end of the frame's
// motion. The record is handed the body's address, so callers keep the body alive for as long as
// they use the result.
ColliderBody After(PhysicsBody& body, float dt) {
  return ColliderBody(&body, body.TransformAfterDelta(dt));
}

// The allocation figure is the total over the whole loop, not an average, so even a single
// allocation shows up. Items per second equal calls per second, as each iteration makes one call.
void ReportTests(benchmark::State& state, std::uint64_t allocs) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["allocs"] = static_cast<double>(allocs);
}

void BM_BallBallTest(benchmark::State& state) {
  // The centres start about 0.063 m apart, beyond the touching distance of 0.05715 m. Closing at
  // 2.5 m/s for 1/60 s cuts the x gap from 0.06 to about 0.018 m, which leaves them about 0.027 m
  // apart, so at constant velocity the balls meet within the frame.
  auto a = Ball({0, 0, 0}, {2.0f, 0, 0});
  auto b = Ball({0.06f, 0, 0.02f}, {-0.5f, 0, 0});
  const ColliderBody ca = After(*a, kFrame);
  const ColliderBody cb = After(*b, kFrame);
  Collision c;
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(CollisionDetection::TryGetCollision(ca, cb, c));
    benchmark::DoNotOptimize(c);
  }
  ReportTests(state, bench::AllocCount() - before);
}
BENCHMARK(BM_BallBallTest);

void BM_BallSegmentTest(benchmark::State& state) {
  // The segment lies on z = 0. At -4 m/s the ball goes from z = 0.05 to about -0.017 in a frame
  // and reaches one radius from the line after about 0.0054 s, well inside the 0.0167 s frame and
  // far from the segment's ends.
  auto ball = Ball({0.3f, 0, 0.05f}, {0.5f, 0, -4.0f});
  auto line = std::make_shared<VQPhysics::LineShape>();
  line->point1 = {-1.0f, 0, 0};
  line->point2 = {1.0f, 0, 0};
  auto cushion = std::make_unique<PhysicsBody>();
  cushion->shape = line;
  const ColliderBody cBall = After(*ball, kFrame);
  // The cushion stands still, so its current transform also serves as its transform at the end of
  // the frame.
  const ColliderBody cCushion(cushion.get(), cushion->currentTransform);
  Collision c;
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(CollisionDetection::TryGetCollision(cBall, cCushion, c));
    benchmark::DoNotOptimize(c);
  }
  ReportTests(state, bench::AllocCount() - before);
}
BENCHMARK(BM_BallSegmentTest);

// A rack of n balls on a 32-wide grid 0.06 m apart, moving at up to 2 m/s: neighbours' swept boxes
// overlap in many places.
struct Rack {
  // Owns the bodies, while the list below holds plain pointers to them. Growth of this vector
  // moves the unique_ptrs but not the bodies, so the pointers already in the list stay valid.
  std::vector<std::unique_ptr<PhysicsBody>> balls;
  VQPhysics::VQBetterList<PhysicsBody*> list;
  VQPhysics::PhysicsConstants constants;

  explicit Rack(int n) {
    for (int i = 0; i < n; ++i) {
      // The index fills rows of 32 along x, then steps in z: ball 33 is in column 1 of row 1, at
      // (0.06, 0, 0.06). A rack of 16 is half a row.
      Vector3 position{0.06f * static_cast<float>(i % 32), 0.0f, 0.06f * static_cast<float>(i / 32)};
      // The cycles of 5 and 7 give neighbours different velocities, and the pattern repeats after
      // 35 balls. Ball 33 gets 0.5 * 3 - 1 = 0.5 in x and 0.25 * 5 - 0.75 = 0.5 in z.
      Vector3 velocity{0.5f * static_cast<float>(i % 5) - 1.0f, 0.0f,
                       0.25f * static_cast<float>(i % 7) - 0.75f};
      balls.push_back(Ball(position, velocity));
      list.Add(balls.back().get());
    }
  }
};

// Takes the raw total of allocations, which kAvgIterations divides by the iteration count. The
// pair count is that of the last fill, so the broad phase must outlive the timed loop.
void ReportFills(benchmark::State& state, std::uint64_t allocs,
                 const VQPhysics::SweepBroadPhase& broadPhase) {
  state.counters["allocs_per_fill"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["pairs"] = static_cast<double>(broadPhase.potentialCollisions.size);
  state.counters["balls"] = static_cast<double>(state.range(0));
}

void BM_BroadPhaseFirstFill(benchmark::State& state) {
  Rack rack(static_cast<int>(state.range(0)));
  std::uint64_t allocs = 0;
  std::int32_t pairs = 0;
  for (auto _ : state) {
    // A new object each time, so no storage carries over from the fill before. Its construction
    // and destruction are timed, but the allocation count covers the fill only.
    VQPhysics::SweepBroadPhase broadPhase;
    const std::uint64_t before = bench::AllocCount();
    broadPhase.FillPotentialCollisions(rack.list, kFrame, 0.0f, rack.constants);
    allocs += bench::AllocCount() - before;
    // Copied out because the broad phase is gone once the iteration ends; for the same reason the
    // counters are set here and not through ReportFills.
    pairs = broadPhase.potentialCollisions.size;
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["allocs_per_fill"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_BroadPhaseFirstFill)->Arg(16)->Arg(64)->Arg(256)->Arg(1024);

void BM_BroadPhaseRebuild(benchmark::State& state) {
  Rack rack(static_cast<int>(state.range(0)));
  VQPhysics::SweepBroadPhase broadPhase;
  // One fill before the count starts, so that what a first fill allocates is left out of the
  // figures.
  broadPhase.FillPotentialCollisions(rack.list, kFrame, 0.0f, rack.constants);
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) {
    broadPhase.Clear();
    broadPhase.FillPotentialCollisions(rack.list, kFrame, 0.0f, rack.constants);
  }
  ReportFills(state, bench::AllocCount() - before, broadPhase);
}
BENCHMARK(BM_BroadPhaseRebuild)->Arg(16)->Arg(64)->Arg(256)->Arg(1024);

// Differs from the rebuild only in leaving out Clear: each fill meets the results of the one
// before. Nothing here moves the balls between fills, so the input stays the same.
void BM_BroadPhaseReuse(benchmark::State& state) {
  Rack rack(static_cast<int>(state.range(0)));
  VQPhysics::SweepBroadPhase broadPhase;
  broadPhase.FillPotentialCollisions(rack.list, kFrame, 0.0f, rack.constants);
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) broadPhase.FillPotentialCollisions(rack.list, kFrame, 0.0f, rack.constants);
  ReportFills(state, bench::AllocCount() - before, broadPhase);
}
BENCHMARK(BM_BroadPhaseReuse)->Arg(16)->Arg(64)->Arg(256)->Arg(1024);

void Resolve(benchmark::State& state, void (*resolver)(Collision&)) {
  // The centres start about 0.058 m apart and would be about 0.030 m apart after the frame, so the
  // record describes a real contact.
  auto a = Ball({0, 0, 0}, {2.0f, 0, 0.3f});
  auto b = Ball({0.05f, 0, 0.03f}, {0, 0, 0});
  Collision record;
  CollisionDetection::TryGetCollision(After(*a, kFrame), After(*b, kFrame), record);
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) {
    // Each call works on its own copy, so a resolver that writes to the record does not change the
    // input of the next call. The copy is part of the measured time.
    Collision c = record;
    resolver(c);
    benchmark::DoNotOptimize(c);
  }
  ReportTests(state, bench::AllocCount() - before);
}
// The version number in the benchmark's name is not the resolver's: version 0 runs
// ResolveCollision3 and version 1 runs ResolveCollision5.
void BM_ResolveVersion0(benchmark::State& state) {
  Resolve(state, &VQPhysics::CollisionResolution::ResolveCollision3);
}
void BM_ResolveVersion1(benchmark::State& state) {
  Resolve(state, &VQPhysics::CollisionResolution::ResolveCollision5);
}
BENCHMARK(BM_ResolveVersion0);
BENCHMARK(BM_ResolveVersion1);

}  // namespace
