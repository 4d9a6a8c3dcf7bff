// The final iteration of a step applies the broad phase's predictions to bodies of exactly
// PhysicsBody. A class derived from PhysicsBody that overrides nothing behaves as the base, but
// always takes the general stepping path, so a world of such bodies is the reference: every
// variant of the break below must give it bit for bit, step by step, including a body listed
// twice (it must step twice), also where the broad phase's list still holds it once, and a world
// where only some bodies are plain.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "break_table.h"
#include "physics/world_state_hash.h"

namespace {

using VQPhysics::PhysicsBody;

// Derived, so the world's paths for exactly PhysicsBody do not apply to it.
class GeneralPathBody : public PhysicsBody {
 public:
  explicit GeneralPathBody(const PhysicsBody& body) : PhysicsBody(body) {}
};

struct Variant {
  const char* name;
  // Registration indices of the table's bodies that are made GeneralPathBody.
  std::vector<int> derived;
  // Registration index of a body appended to the list a second time (-1: none).
  int listedTwice;
  // Registration index of a body written over the last entry of the list after 30 steps, which
  // keeps the count and so the broad phase's list of bodies (-1: none).
  int writtenOverLast;
};

// The break's hash after each step. The table's bodies are replaced by copies (derived ones
// where asked) registered in the same order.
std::vector<std::uint64_t> RunBreak(const Variant& v, bool allDerived, int steps) {
  break_table::Table table;
  std::vector<std::unique_ptr<PhysicsBody>> copies;
  for (std::size_t i = 0; i < table.bodies.size(); ++i) {
    bool derived = allDerived;
    for (int d : v.derived) derived = derived || d == static_cast<int>(i);
    if (derived) {
      copies.push_back(std::make_unique<GeneralPathBody>(*table.bodies[i]));
    } else {
      copies.push_back(std::make_unique<PhysicsBody>(*table.bodies[i]));
    }
  }
  table.world.ClearAllBodies();
  for (auto& b : copies) table.world.AddPhysicsBody(b.get());
  // Past AddPhysicsBody, which ignores a body already registered.
  if (v.listedTwice >= 0)
    table.world.physicsBodies.Add(copies[static_cast<std::size_t>(v.listedTwice)].get());

  std::vector<std::uint64_t> trace;
  VQPhysics::WorldStateHash hash;
  for (int s = 0; s < steps; ++s) {
    if (s == 30 && v.writtenOverLast >= 0) {
      VQPhysics::VQBetterList<PhysicsBody*>& list = table.world.physicsBodies;
      list.Set(list.size - 1, copies[static_cast<std::size_t>(v.writtenOverLast)].get());
    }
    table.world.Step(break_table::kStep);
    hash.Add(table.world);
    trace.push_back(hash.value());
  }
  return trace;
}

TEST(StepPredictionTest, PlainBodiesStepAsTheGeneralPath) {
  const int kSteps = 360;
  const Variant variants[] = {
      {"all plain", {}, -1, -1},
      {"one derived ball in the rack", {7}, -1, -1},
      {"a derived cushion", {17}, -1, -1},
      {"the cue ball listed twice", {}, 0, -1},
      {"a rack ball listed twice", {}, 9, -1},
      {"the cue ball written over a cushion", {}, -1, 0},
      {"a rack ball written over a cushion", {}, -1, 5},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    const std::vector<std::uint64_t> reference = RunBreak(v, true, kSteps);
    const std::vector<std::uint64_t> trace = RunBreak(v, false, kSteps);
    ASSERT_EQ(trace.size(), reference.size());
    for (int s = 0; s < kSteps; ++s) {
      ASSERT_EQ(trace[static_cast<std::size_t>(s)], reference[static_cast<std::size_t>(s)]) << "step " << s;
    }
  }
}

}  // namespace
