// The asset facade's hot paths: a routed synchronous load of an asset from an already loaded
// bundle (the location completed, the prefix list walked, the package chosen, the asset copied),
// and the bundle stream's unscrambling read in the package's 1024-byte buffers.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bench/common/alloc_counter.h"
#include "engine/frame_driver.h"
#include "launcher/asset_system.h"
#include "launcher/asset_system_services.h"
#include "launcher/patch_fsm_nodes.h"
#include "platform/assets/asset_package_system.h"
#include "platform/assets/content_builder.h"

namespace {

namespace fs = std::filesystem;
namespace assets = platform::assets;

// The path is built on the first call and kept, so all the files of a run land under one folder.
// The process id in its name keeps two runs at the same time apart.
fs::path Root() {
  static fs::path root = fs::temp_directory_path() / ("bench_assets_" + std::to_string(::getpid()));
  return root;
}

// The parent folders come first because an ofstream does not create them. Binary mode writes the
// bytes unchanged, and the temporary stream closes at the end of its statement, so the file is
// complete on return.
void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// An offline "AllPackage" of 64 small assets in one bundle, loaded once so the bundle is cached.
void SetUpPackage() {
  static bool done = false;
  // The benchmark library may call a benchmark function several times while it settles on an
  // iteration count; the flag keeps the package from being built and initialised again.
  if (done) return;
  done = true;
  engine::FrameDriver::ResetForTests();
  for (int i = 0; i < 64; ++i)
    WriteFile(Root() / "src/Common" / ("a" + std::to_string(i) + ".bytes"), std::string(256, 'x'));
  assets::PackageManifest m;
  std::string error;
  assets::BuildPackageFolder((Root() / "src").string(),
                             (Root() / "streaming/BuildinFiles/AllPackage").string(),
                             {"AllPackage", "1.0.0", assets::EBundleEncryption::Stream}, m, error);
  assets::AssetPackageSystem::SetSandboxRoot((Root() / "sandbox").string());
  assets::AssetPackageSystem::SetStreamingAssetsRoot((Root() / "streaming").string());
  launcher::AssetSystem::Initialize();
  auto pkg = launcher::AssetSystem::CreatePackage("AllPackage");
  auto params = std::make_shared<assets::OfflinePlayModeParameters>();
  params->DecryptionServices = std::make_shared<launcher::FsmInitialize::GameDecryptionServices>();
  // Blocks until initialisation ends, since the load below needs a ready package.
  pkg->InitializeAsync(params)->WaitForAsyncComplete();
  launcher::AssetSystem::AddNeedFromHotResourcesPackage(
      {"Assets/AssetsBundle/UI/", "Assets/AssetsBundle/Varlo/"});
  // This load reads the bundle outside the timed loop. The timed asset, a17, lies in the same
  // bundle as a0.
  launcher::AssetSystem::LoadAssetSync("Common/a0.bytes", "");
}

void BM_RoutedLoadSync(benchmark::State& state) {
  SetUpPackage();
  std::size_t allocs = 0;
  for (auto _ : state) {
    // The count brackets the load alone; reading the asset object and releasing the handle fall
    // outside it, though both are still timed.
    std::size_t before = bench::AllocCount();
    auto h = launcher::AssetSystem::LoadAssetSync("Common/a17.bytes", "TextAsset");
    allocs += bench::AllocCount() - before;
    benchmark::DoNotOptimize(h->AssetObject());
  }
  state.counters["allocs/load"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RoutedLoadSync);

void BM_BundleStreamRead(benchmark::State& state) {
  const std::size_t size = 1 << 20;
  fs::path file = Root() / "stream.bundle";
  WriteFile(file, std::string(size, '\x5c'));
  std::vector<std::uint8_t> buf(1024);
  for (auto _ : state) {
    // A new stream for each iteration starts again at the first byte, so opening and closing the
    // file are part of the measured time.
    launcher::BundleStream s(file.string(), assets::FileMode::Open);
    std::int64_t total = 0;
    // Ends on a read of 0 or less. With full buffers, 1,048,576 bytes take 1,024 reads and one
    // more to end the loop.
    for (std::int64_t n; (n = s.Read(buf.data(), 0, 1024)) > 0;) total += n;
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_BundleStreamRead);

}  // namespace
