// Per-frame overhead of the headless frame loop: 1,000 objects with three small components each
// (every one with Update, one also with FixedUpdate and LateUpdate), one fixed step a frame. The
// figure to watch is the time per frame and the allocations per frame (zero in steady state).
#include <benchmark/benchmark.h>

#include "bench/common/alloc_counter.h"
#include "engine/base/debug.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/time.h"

namespace {

struct Spin : engine::Component {
  float angle = 0.0f;
  void Update() override { angle += engine::Time::deltaTime(); }
};

struct Mover : engine::Component {
  engine::Vector3 velocity{0.01f, 0.0f, 0.0f};
  void FixedUpdate() override {
    transform().SetLocalPosition(transform().localPosition() + velocity * engine::Time::deltaTime());
  }
  void Update() override {}
  void LateUpdate() override {}
};

struct Counter : engine::Component {
  int frames = 0;
  void Update() override { ++frames; }
};

void BuildScene(int objects) {
  engine::Debug::SetConsoleEcho(false);
  engine::FrameDriver::ResetForTests();
  engine::Time::SetFixedDeltaTime(0.02f);
  // Ten roots of a hundred objects each, every tenth object with a child, so the walk has depth.
  for (int r = 0; r < 10; ++r) {
    engine::GameObject& root = engine::GameObject::Create("Root");
    engine::GameObject* last = nullptr;
    for (int i = 0; i < objects / 10; ++i) {
      engine::Transform* parent = (i % 10 == 9 && last != nullptr) ? &last->transform() : &root.transform();
      engine::GameObject& go = engine::GameObject::Create("Obj", parent);
      go.AddComponent<Spin>();
      go.AddComponent<Mover>();
      go.AddComponent<Counter>();
      last = &go;
    }
  }
  engine::FrameDriver::RunFrame(0.02f);  // Start and the first list build
}

void BM_FrameLoop(benchmark::State& state) {
  BuildScene(static_cast<int>(state.range(0)));
  std::uint64_t allocs = bench::AllocCount();
  for (auto _ : state) engine::FrameDriver::RunFrame(0.02f);
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(bench::AllocCount() - allocs),
                                                      benchmark::Counter::kAvgIterations);
  state.counters["components"] = static_cast<double>(state.range(0) * 3);
  engine::FrameDriver::ResetForTests();
}
BENCHMARK(BM_FrameLoop)->Arg(1000);

// The same scene with one object created and one destroyed each frame: the cost of a tree change
// (the component list is rebuilt at the next pass).
void BM_FrameLoopWithChurn(benchmark::State& state) {
  BuildScene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    engine::GameObject& go = engine::GameObject::Create("Temp");
    go.AddComponent<Spin>();
    engine::Destroy(go);
    engine::FrameDriver::RunFrame(0.02f);
  }
  engine::FrameDriver::ResetForTests();
}
BENCHMARK(BM_FrameLoopWithChurn)->Arg(1000);

}  // namespace
