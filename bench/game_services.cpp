// The per-line cost of the on-screen log collector once its 50 lines are full (every engine log
// line goes through it while it is enabled), the user-info payload text of one account event, and
// one read of a sealed value from protected storage (AES-256-GCM open).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/common/alloc_counter.h"
#include "game_services/console_to_sceen.h"
#include "game_services/user_info_payload.h"
#include "platform/protected_storage/protected_storage.h"

namespace {

void BM_ConsoleLogLine(benchmark::State& state) {
  ConsoleToSceen console;
  const std::string line(static_cast<std::size_t>(state.range(0)), 'x');
  for (int i = 0; i < ConsoleToSceen::maxLines; ++i) console.Log(line, "", engine::LogType::Log);
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) {
    console.Log(line, "", engine::LogType::Log);
    benchmark::DoNotOptimize(console.logText().data());
  }
  state.counters["allocs/line"] =
      static_cast<double>(bench::AllocCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ConsoleLogLine)->Arg(10)->Arg(80)->Arg(500);

void BM_UserInfoPayload(benchmark::State& state) {
  const platform::sdk::UserInfoResult result{
      0, "success",
      platform::sdk::UserInfo{"at-0123456789abcdef",
                              platform::sdk::UserExtraData{"Player", "https://a/b.png"}}};
  for (auto _ : state) benchmark::DoNotOptimize(Douyin::Game::UserInfoPayload(result));
}
BENCHMARK(BM_UserInfoPayload);

void BM_ProtectedStorageGet(benchmark::State& state) {
  char tmpl[] = "/tmp/bench_protected_storage_XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  // A key for this benchmark only.
  auto key =
      platform::StorageKey::FromHex("8f1e2d3c4b5a69788796a5b4c3d2e1f000112233445566778899aabbccddeeff");
  platform::EncryptedFileStorage store((dir / "store.json").string(), *key);
  store.Set("osdk_auth_token_key", std::string(64, 't'));
  for (auto _ : state) benchmark::DoNotOptimize(store.Get("osdk_auth_token_key"));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ProtectedStorageGet);

}  // namespace
