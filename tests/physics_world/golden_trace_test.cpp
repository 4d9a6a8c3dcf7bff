// The determinism guard: the 16-ball break stepped 10 s at 1/120 s with all three events listened
// to, fingerprinted after every step. The constant is the same for g++ and clang++ at -O0 and -O2;
// it changes only with a stated reason. table-sim run on the same table as a scenario file must give
// the same fingerprint and raise the same number of events.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "break_table.h"
#include "physics/world_state_hash.h"
#include "table_sim_runner.h"

namespace {

constexpr std::uint64_t kBreak16Hash = 0x6b4257bdcf2d84bbull;
constexpr int kSteps = 1200;

std::string Hex(std::uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

struct BreakRun {
  std::uint64_t hash = 0;
  int events = 0;
};

BreakRun RunBreak() {
  break_table::Table table;
  BreakRun run;
  table.world.onCollision.Add([&](VQPhysics::Collision&) { ++run.events; });
  table.world.onAfterCollision.Add([&](VQPhysics::Collision&) { ++run.events; });
  table.world.onCollisionGroup.Add([&](VQPhysics::VQBetterList<VQPhysics::Collision>&) { ++run.events; });
  VQPhysics::WorldStateHash hash;
  for (int i = 0; i < kSteps; ++i) {
    table.world.Step(break_table::kStep);
    hash.Add(table.world);
  }
  run.hash = hash.value();
  return run;
}

TEST(GoldenTraceTest, BreakOf16BallsRepeatsBitForBit) {
  BreakRun run = RunBreak();
  EXPECT_EQ(Hex(run.hash), Hex(kBreak16Hash));
  EXPECT_GT(run.events, 100);
  BreakRun again = RunBreak();
  EXPECT_EQ(again.hash, run.hash);
}

TEST(GoldenTraceTest, TableSimReplaysTheSameBreak) {
  auto r = physics_world_test::RunTableSimFile(
      std::string(BC_SOURCE_DIR) + "/tests/physics_world/break16.json", "--hash");
  ASSERT_EQ(r.status, 0);
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.back(), "{\"hash\":\"" + Hex(kBreak16Hash) + "\"}");
  int events = 0, steps = 0;
  for (const std::string& line : r.out) {
    if (line.rfind("{\"event\":", 0) == 0) ++events;
    if (line.rfind("{\"op\":\"Step\"", 0) == 0) ++steps;
  }
  EXPECT_EQ(steps, kSteps);
  EXPECT_EQ(events, RunBreak().events);
}

}  // namespace
