// launcher: runs the game's first scene ("Launch") headless with the launcher component, against a
// version service and a content server given on the command line, in real time, until the code
// module has been handed control (or the time limit). Prints what happened as one JSON object.
//
//   launcher --version-service http://127.0.0.1:8080 --content http://127.0.0.1:8090
//            --data-dir /tmp/player --seconds 60
#include <CLI/CLI.hpp>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "core/logger_custom.h"
#include "engine/application.h"
#include "engine/base/debug.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "launcher/global.h"
#include "launcher/load_dll.h"
#include "launcher/patch_window.h"
#include "launcher/version_endpoints.h"
#include "platform/assets/asset_package_system.h"
#include "platform/device/activity_model.h"

int main(int argc, char** argv) {
  CLI::App app{"The game's first scene with the launcher, headless."};
  launcher::VersionEndpoints& ep = launcher::VersionEndpoints::Current();
  std::string dataDir;
  std::string resourcesDir = LAUNCHER_RESOURCES_DIR;
  std::string appVersion = engine::Application::version();
  double seconds = 120;
  bool debugBuild = false;
  bool verbose = false;
  app.add_option("--version-service", ep.serviceHost, "version service host (its /version and /report)");
  app.add_option("--fallback1", ep.fallbackHost1, "first fallback host");
  app.add_option("--fallback2", ep.fallbackHost2, "second fallback host");
  app.add_option("--dev-host", ep.developmentHost, "development host asked by debug builds");
  app.add_option("--content", ep.defaultContentUrl, "default content address (without an answer)");
  app.add_option("--data-dir", dataDir, "persistent data folder (preferences, log files)");
  app.add_option("--resources-dir", resourcesDir, "built-in resources (language table, window, scene)");
  app.add_option("--app-version", appVersion, "the installed application's version");
  app.add_option("--seconds", seconds, "real-time limit")->check(CLI::PositiveNumber);
  app.add_flag("--debug-build", debugBuild, "run as a debug build of the engine");
  app.add_flag("--verbose", verbose, "echo the engine log to the console");
  CLI11_PARSE(app, argc, argv);
  for (const std::string* url :
       {&ep.serviceHost, &ep.fallbackHost1, &ep.fallbackHost2, &ep.developmentHost, &ep.defaultContentUrl}) {
    if (url->rfind("http://", 0) != 0 && url->rfind("https://", 0) != 0) {
      std::cerr << "launcher: not an http or https address: " << *url << "\n";
      return 2;
    }
  }

  engine::Debug::SetConsoleEcho(verbose);
  if (!dataDir.empty()) engine::Application::SetPersistentDataPath(dataDir);
  engine::Application::SetVersion(appVersion);
  engine::Application::SetIsDebugBuild(debugBuild);
  engine::Resources::SetRoot(resourcesDir);
  launcher::Global::ResetToDefaults();  // endpoint defaults from the options above
  launcher::RegisterPatchWindow();
  launcher::LoadDll::RegisterComponents();

  // No phone here: the activity's "CheckAssetExist" answers whether the built-in file is present in
  // the application's own folder of built-in files. A path is only ever looked up below that folder.
  auto activity = platform::device::ActivityModel::Install();
  activity->object()->SetMethod("CheckAssetExist", [](const std::vector<platform::device::JavaValue>& a) {
    const std::string& path = platform::device::JavaObject::Arg<std::string>(a, 0, "CheckAssetExist");
    const bool safe = !path.empty() && path.front() != '/' && path.find("..") == std::string::npos;
    std::error_code ec;
    const bool present =
        safe &&
        std::filesystem::is_regular_file(
            std::filesystem::path(platform::assets::AssetPackageSystem::StreamingAssetsRoot()) / path, ec);
    return platform::device::JavaValue(present);
  });

  engine::FrameDriver::Begin();
  engine::SceneLoadResult loaded = engine::SceneManager::LoadScene(resourcesDir + "/Launch.scene");
  if (!loaded.ok()) {
    std::cerr << "launcher: " << loaded.error << "\n";
    return 2;
  }
  launcher::LoadDll* l = launcher::LoadDll::instance;
  if (l == nullptr) {
    std::cerr << "launcher: the first scene has no launcher\n";
    return 2;
  }

  // Real-time frames at 60 a second until the hand-over has run (its entry action runs in the frame
  // that enters the last state) or the limit.
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  auto last = start;
  const auto frame = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
  while (l->currentState() != launcher::LoadDll::LoadingState::LOAD_STATE_ALL_DONE) {
    const auto now = clock::now();
    if (std::chrono::duration<double>(now - start).count() > seconds) break;
    if (!engine::FrameDriver::RunFrame(std::chrono::duration<float>(now - last).count())) break;
    last = now;
    std::this_thread::sleep_until(now + frame);
  }
  const bool handedOver = l->gameModule() != nullptr;

  nlohmann::ordered_json out;
  out["state"] = static_cast<int>(l->currentState());
  out["updateCode"] = l->updateCodeValue();
  out["resourceVersion"] = launcher::Global::resourceVersion;
  out["versionUrl"] = launcher::Global::versionUrl;
  out["hotfixCdnUrl"] = l->HotfixCdnUrl();
  out["codeModuleLoaded"] = handedOver;
  out["openedURLs"] = engine::Application::openedURLs();
  std::cout << out.dump() << "\n";

  engine::Application::Quit();
  engine::FrameDriver::RunFrame(0.0f);
  core::LoggerCustom::Close();
  return handedOver ? 0 : 1;
}
