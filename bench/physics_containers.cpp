// Costs of the containers on the step's hot paths: refilling an array list after Clear (the world's
// per-step lists), refilling the pooled linked list and re-sorting it by insertion sort (the broad
// phase on a nearly sorted axis) and by quick sort (after a rebuild). Each reports the heap
// allocations counted inside the timed loop, expected 0 once warm.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/common/alloc_counter.h"
#include "physics/containers/vq_better_list.h"
#include "physics/containers/vq_linked_list.h"

namespace {

struct Pair {
  void* a = nullptr;
  void* b = nullptr;
  float toi = 0.0f;
};

struct ByValue : VQPhysics::IComparer<float> {
  int Compare(const float& x, const float& y) const override { return x > y ? 1 : (x < y ? -1 : 0); }
};

void ReportAllocs(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs"] = static_cast<double>(bench::AllocCount() - before);
}

void BM_ArrayListClearAndRefill(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  VQPhysics::VQBetterList<Pair> list;
  for (int i = 0; i < n; ++i) list.Add({});
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) {
    list.Clear();
    for (int i = 0; i < n; ++i) list.Add({&list, nullptr, static_cast<float>(i)});
    benchmark::DoNotOptimize(list.buffer.data());
  }
  ReportAllocs(state, before);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArrayListClearAndRefill)->Arg(16)->Arg(256);

// A nearly sorted axis: every step the values drift a little and two neighbours swap.
void BM_LinkedListRefillInsertionSort(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  VQPhysics::VQLinkedList<float> list;
  ByValue byValue;
  for (int i = 0; i < n; ++i) list.AddLast(static_cast<float>(i));
  const std::uint64_t before = bench::AllocCount();
  std::int64_t step = 0;
  for (auto _ : state) {
    list.Clear();
    for (int i = 0; i < n; ++i) {
      int slot =
          (i == static_cast<int>(step % n)) ? i + 1 : (i == static_cast<int>(step % n) + 1 ? i - 1 : i);
      list.AddLast(static_cast<float>(slot));
    }
    list.InsertionSort(byValue);
    benchmark::DoNotOptimize(list.sortIterations);
    ++step;
  }
  ReportAllocs(state, before);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LinkedListRefillInsertionSort)->Arg(16)->Arg(256);

void BM_LinkedListRefillQuickSort(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  VQPhysics::VQLinkedList<float> list;
  ByValue byValue;
  std::uint32_t seed = 12345u;
  for (int i = 0; i < n; ++i) list.AddLast(0.0f);
  list.QuickSort(byValue);  // sizes the sort's work stack once
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) {
    list.Clear();
    for (int i = 0; i < n; ++i) {
      seed = seed * 1664525u + 1013904223u;
      list.AddLast(static_cast<float>(seed >> 8));
    }
    list.QuickSort(byValue);
    benchmark::DoNotOptimize(list.sortIterations);
  }
  ReportAllocs(state, before);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LinkedListRefillQuickSort)->Arg(16)->Arg(256);

}  // namespace
