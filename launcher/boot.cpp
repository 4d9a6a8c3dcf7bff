/*
 * Starts the asset system and patches two packages in turn. Start launches the first; each further
 * ToNextPakage call launches the next, so it should follow only when the previous run is over.
 */
#include "launcher/boot.h"

#include "core/debugger.h"
#include "engine/application.h"
#include "launcher/asset_system.h"
#include "launcher/patch_launcher_link.h"
#include "launcher/patch_manager.h"
#include "platform/framework/uni_singleton.h"

namespace launcher {

using platform::framework::UniSingleton;

std::string Boot::GetHostServerURL() {
  IPatchLauncher* l = PatchLauncherLink::instance();
  // Joined without a separator; with no launcher the result is just "BuildinFiles".
  return (l != nullptr ? l->HotfixCdnUrl() : std::string()) + "BuildinFiles";
}

void Boot::Awake() {
  engine::Application::SetTargetFrameRate(60);
  engine::Application::SetRunInBackground(true);
}

void Boot::Start() {
  IPatchLauncher* l = PatchLauncherLink::instance();
  PlayMode = platform::assets::EPlayMode::HostPlayMode;
  if (l == nullptr || l->HotfixCdnUrl().empty()) PlayMode = platform::assets::EPlayMode::OfflinePlayMode;
  AssetSystem::PlayMode = PlayMode;
  core::Debugger::LogErrorFormat("资源系统运行模式：{0}",
                                 std::string(platform::assets::PlayModeName(PlayMode)));
  // Must precede ToNextPakage, because CreatePackage throws before the facade is started.
  AssetSystem::Initialize();
  packages = {"HotResources", "AllPackage"};
  loadIndex = 0;
  ToNextPakage();
}

// With two packages, index 0 starts "HotResources" and 1 starts "AllPackage", both returning
// false; at 2 the list is cleared and the result is true.
bool Boot::ToNextPakage() {
  if (loadIndex < static_cast<std::int32_t>(packages.size())) {
    ToDownLoadNext();
    return false;
  }
  packages.clear();
  return true;
}

void Boot::ToDownLoadNext() {
  const std::string name = packages[static_cast<std::size_t>(loadIndex)];
  auto package = AssetSystem::CreatePackage(name);
  AssetSystem::packageName = name;
  AssetSystem::SetDefaultPackage(package);
  AssetSystem::SetOperationSystemMaxTimeSlice(30);
  PatchManager* manager = nullptr;
  // The first package sets up the singleton system; later ones reuse the manager and remove its
  // previous run before starting another.
  if (loadIndex == 0) {
    UniSingleton::Initialize();
    manager = UniSingleton::Contains<PatchManager>() ? UniSingleton::GetSingleton<PatchManager>()
                                                     : &UniSingleton::CreateSingleton<PatchManager>();
  } else {
    manager = UniSingleton::GetSingleton<PatchManager>();
    manager->RemoveLastRun();
  }
  manager->Run(PlayMode);
  loadIndex += 1;
}

void Boot::OnDestroy() {
  packages.clear();
  UniSingleton::DestroySingleton<PatchManager>();
}

}  // namespace launcher
