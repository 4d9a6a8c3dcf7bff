// The lookups the updatable game code makes over and over: the localised text of a key (a table
// hit in the chosen language, and a key the table lacks) and a dotted version turned into a number.
// Allocations per call are reported: a hit copies the text out.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench/common/alloc_counter.h"
#include "engine/application.h"
#include "engine/base/debug.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/resources.h"
#include "launcher/load_dll.h"
#include "launcher/version_manager.h"

namespace {

// A launcher without its window, run until it has read the shipped language table.
void SetUpLanguage() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Debug::SetConsoleEcho(false);
  const auto dir = std::filesystem::temp_directory_path() / ("bench_launcher_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::Application::SetPersistentDataPath(dir.string());
  engine::Resources::SetRoot(std::string(BC_SOURCE_DIR) + "/apps/launcher/resources");
  engine::FrameDriver::Begin();
  engine::GameObject::Create("GameLoader").AddComponent<launcher::LoadDll>();
  for (int i = 0; i < 5 && !launcher::LoadDll::languageLoaded(); ++i) engine::FrameDriver::RunFrame(0.016f);
  engine::PlayerPrefs::SetInt("PlayerLanguage", 2);
}

template <class F>
void Measure(benchmark::State& state, F&& f) {
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) benchmark::DoNotOptimize(f());
  state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(bench::AllocCount() - before),
                                                   benchmark::Counter::kAvgIterations);
}

void BM_GetStrHit(benchmark::State& state) {
  SetUpLanguage();
  const std::string key = "TXT-chuangjianxiazaibuding";
  Measure(state, [&] { return launcher::LoadDll::GetStr(key); });
}
BENCHMARK(BM_GetStrHit);

void BM_GetStrMissingKey(benchmark::State& state) {
  SetUpLanguage();
  const std::string key = "TXT-not-in-the-table";
  Measure(state, [&] { return launcher::LoadDll::GetStr(key); });
}
BENCHMARK(BM_GetStrMissingKey);

void BM_CheckVersionInt(benchmark::State& state) {
  Measure(state, [] { return launcher::VersionManager::CheckVersionInt("1.0.10"); });
}
BENCHMARK(BM_CheckVersionInt);

}  // namespace
