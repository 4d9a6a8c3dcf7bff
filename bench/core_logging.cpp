// Lines per second through the front door into the general file sink (plain and formatted), the
// cost of a plain line that a level refuses (it must allocate nothing), and one publication on the
// event bus with 1, 10 and 100 handlers.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/common/alloc_counter.h"
#include "core/debugger.h"
#include "core/global_config.h"
#include "core/logger_custom.h"
#include "core/message_manager.h"
#include "engine/application.h"
#include "engine/base/debug.h"
#include "engine/player_prefs.h"

namespace {

// A persistent data folder of its own and the launcher's logging start-up (one file sink, level 2).
struct LoggingSetup {
  std::filesystem::path dir;
  LoggingSetup() {
    char tmpl[] = "/tmp/bench_core_logging_XXXXXX";
    dir = mkdtemp(tmpl);
    engine::Application::SetPersistentDataPath(dir.string());
    engine::Application::SetIsPlaying(true);
    engine::Debug::SetConsoleEcho(false);
    engine::PlayerPrefs::ResetForTests();
    core::GlobalConfig::InitConfig();
    core::LoggerCustom::Init(core::GlobalConfig::LogConfig());
    core::Debugger::LogEnabled = true;
    core::Debugger::MainLogLevel = 5;
  }
  ~LoggingSetup() {
    core::LoggerCustom::ResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Keeps the file small across millions of lines: appending continues at the new end.
  void Trim(benchmark::State& state, std::int64_t i) {
    if (i % 100000 != 0) return;
    state.PauseTiming();
    std::error_code ec;
    std::filesystem::resize_file(dir / "ballLog.log", 0, ec);
    state.ResumeTiming();
  }
};

void BM_PlainLine(benchmark::State& state) {
  LoggingSetup setup;
  std::int64_t i = 0;
  for (auto _ : state) {
    core::Debugger::LogWarning("cue ball struck, power 0.75, spin none");
    setup.Trim(state, ++i);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainLine);

void BM_FormattedLine(benchmark::State& state) {
  LoggingSetup setup;
  std::int64_t i = 0;
  for (auto _ : state) {
    core::Debugger::LogWarningFormat("{0}/{1} {2:F2}MB/{3:F2}MB", static_cast<int>(i), 120, 3.25f, 48.5);
    setup.Trim(state, ++i);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormattedLine);

// arg 0: refused by the file sink's level (passes the front door); arg 1: refused by the front door.
void BM_FilteredPlainLine(benchmark::State& state) {
  LoggingSetup setup;
  if (state.range(0) == 1) core::Debugger::MainLogLevel = 3;
  core::Debugger::Log("warm-up");
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) core::Debugger::Log("a plain line that no level lets through");
  const std::uint64_t allocs = bench::AllocCount() - before;
  state.counters["allocs_per_line"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  if (allocs != 0) state.SkipWithError("a filtered-out plain line allocated");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FilteredPlainLine)->Arg(0)->Arg(1);

void BM_Dispatch(benchmark::State& state) {
  core::MessageManager::Reset();
  static std::int64_t sink = 0;
  const int handlers = static_cast<int>(state.range(0));
  std::vector<int> targets(static_cast<std::size_t>(handlers));
  for (int h = 0; h < handlers; ++h) {
    core::MessageManager::AddEvent<int>(
        "score", core::Action<int>(&targets[static_cast<std::size_t>(h)], [](int v) { sink += v; }));
  }
  int v = 0;
  core::MessageManager::DispatchEvent("score", v);
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) benchmark::DoNotOptimize(core::MessageManager::DispatchEvent("score", ++v));
  state.counters["allocs_per_dispatch"] =
      static_cast<double>(bench::AllocCount() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * handlers);
  core::MessageManager::Reset();
}
BENCHMARK(BM_Dispatch)->Arg(1)->Arg(10)->Arg(100);

}  // namespace
