#include "launcher/patch_fsm_nodes.h"

#include <functional>

#include "core/debugger.h"
#include "engine/base/debug.h"
#include "engine/delayed_call.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "launcher/asset_system.h"
#include "launcher/asset_system_services.h"
#include "launcher/boot.h"
#include "launcher/patch_launcher_link.h"
#include "launcher/patch_manager.h"
#include "launcher/patch_messages.h"
#include "platform/assets/scramble_settings.h"
#include "platform/framework/uni_singleton.h"

namespace launcher {

namespace assets = platform::assets;
using platform::framework::UniSingleton;

namespace {

PatchManager& Manager(platform::framework::StateMachine* m) {
  return *static_cast<PatchManager*>(m->Owner());
}

// The wait predicate holds a plain pointer: the routine's own local keeps the operation alive, and
// g++ 12 may destroy a temporary inside a co_await expression twice, so no owning copy goes there.
std::function<bool()> DoneOf(const platform::assets::AsyncOperationBase* op) {
  return [op] { return op->IsDone(); };
}

void Tip(const std::string& key, int num) {
  PatchEventDefine::PatchStatesChange::SendEventMessage(PatchLauncherLink::GetStr(key), num);
}

std::string CdnUrl() {
  IPatchLauncher* l = PatchLauncherLink::instance();
  return l != nullptr ? l->HotfixCdnUrl() : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void FsmNodeBase::StartRoutine(engine::Coroutine routine) {
  StopRoutine();
  _routine = UniSingleton::StartCoroutine(std::move(routine));
}

void FsmNodeBase::StopRoutine() {
  if (_routine != 0) {
    UniSingleton::StopCoroutine(_routine);
    _routine = 0;
  }
}

// ---------------------------------------------------------------------------------------------

void FsmPatchPrepare::OnEnter() {
  if (engine::GameObject::Find("PatchWindow(Clone)") == nullptr) {
    std::string error;
    auto tmpl = engine::Resources::LoadTemplate("PatchWindow", &error);
    if (tmpl) {
      engine::GameObject& copy = engine::Instantiate(*tmpl);
      // The old window goes a moment later, so the new one is drawn before the old one disappears.
      goNow = &copy;
      // The timer belongs to the copy, so it ends with it; it holds nothing of this node, which
      // may be gone when it fires (a package with nothing to do finishes within 0.1 s).
      copy.transform().Invoke(
          [&copy] {
            if (engine::GameObject* old = engine::GameObject::Find("PatchWindow")) engine::Destroy(*old);
            copy.SetName("PatchWindow");
          },
          0.1f);
    } else {
      engine::Debug::LogError("PatchWindow template: " + error);
    }
  }
  _machine->ChangeState<FsmInitialize>();
}

// ---------------------------------------------------------------------------------------------

bool FsmInitialize::GameQueryServices::QueryStreamingAssets(const std::string& fileName) {
  return StreamingAssetsHelper::FileExists(AssetSystem::GetStreamingAssetBuildinFolderName() + "/" +
                                           fileName);
}

std::uint64_t FsmInitialize::GameDecryptionServices::LoadFromFileOffset(const assets::DecryptFileInfo&) {
  return assets::BundleScrambleSettings::FileOffset();
}

std::vector<std::uint8_t> FsmInitialize::GameDecryptionServices::LoadFromMemory(
    const assets::DecryptFileInfo&) {
  throw NotImplementedError("GameDecryptionServices.LoadFromMemory is not supported");
}

std::unique_ptr<assets::BundleReadStream> FsmInitialize::GameDecryptionServices::LoadFromStream(
    const assets::DecryptFileInfo& fileInfo) {
  return std::make_unique<BundleStream>(fileInfo.FileLoadPath, assets::FileMode::Open,
                                        assets::FileAccess::ReadWrite, assets::FileShare::Read, 4096, false);
}

std::uint32_t FsmInitialize::GameDecryptionServices::GetManagedReadBufferSize() {
  return 1024;
}

void FsmInitialize::OnEnter() {
  Tip("TXT-chushiziyuan", 5);
  StartRoutine(InitPackage());
}

engine::Coroutine FsmInitialize::InitPackage() {
  co_await engine::WaitForSeconds(1.0f);
  auto package = AssetSystem::TryGetPackage(AssetSystem::packageName);
  if (!package) {
    package = AssetSystem::CreatePackage(AssetSystem::packageName);
    AssetSystem::SetDefaultPackage(package);
  }
  std::shared_ptr<assets::InitializeParameters> params;
  switch (Manager(_machine).PlayMode()) {
    case assets::EPlayMode::HostPlayMode: {
      auto host = std::make_shared<assets::HostPlayModeParameters>();
      host->DecryptionServices = std::make_shared<GameDecryptionServices>();
      host->BuildinQueryServices = std::make_shared<GameQueryServices>();
      host->DefaultHostServer = CdnUrl() + "BuildinFiles";
      host->FallbackHostServer = CdnUrl() + "BuildinFiles";
      params = host;
      break;
    }
    case assets::EPlayMode::OfflinePlayMode: {
      auto offline = std::make_shared<assets::OfflinePlayModeParameters>();
      offline->DecryptionServices = std::make_shared<GameDecryptionServices>();
      params = offline;
      break;
    }
    case assets::EPlayMode::EditorSimulateMode: {
      auto editor = std::make_shared<assets::EditorSimulateModeParameters>();
      editor->SimulateManifestFilePath =
          package->BuildinFolder() + "/" + assets::ManifestFileName(package->PackageName(), "Simulate");
      params = editor;
      break;
    }
  }
  auto op = package->InitializeAsync(params);
  co_await engine::WaitUntil(DoneOf(op.get()));
  Detach();
  if (op->Status() == assets::EOperationStatus::Succeed) {
    _machine->ChangeState<FsmUpdateVersion>();
  } else {
    engine::Debug::LogWarning(op->Error());
    PatchEventDefine::InitializeFailed::SendEventMessage();
  }
}

// ---------------------------------------------------------------------------------------------

void FsmUpdateVersion::OnEnter() {
  Tip("TXT-huoquzuixin", 4);
  StartRoutine(GetStaticVersion());
}

engine::Coroutine FsmUpdateVersion::GetStaticVersion() {
  co_await engine::WaitForSecondsRealtime(0.5f);
  auto package = AssetSystem::GetPackage(AssetSystem::packageName);
  if (!package) {
    PatchEventDefine::PackageVersionUpdateFailed::SendEventMessage();
    co_return;
  }
  auto op = package->UpdatePackageVersionAsync(true, 60);
  co_await engine::WaitUntil(DoneOf(op.get()));
  Detach();
  if (op->Status() == assets::EOperationStatus::Succeed) {
    Manager(_machine).PackageVersion = op->PackageVersion();
    _machine->ChangeState<FsmUpdateManifest>();
  } else {
    engine::Debug::LogWarning(op->Error());
    PatchEventDefine::PackageVersionUpdateFailed::SendEventMessage();
  }
}

// ---------------------------------------------------------------------------------------------

void FsmUpdateManifest::OnEnter() {
  Tip("TXT-gengxinziyuan", 4);
  StartRoutine(UpdateManifest());
}

engine::Coroutine FsmUpdateManifest::UpdateManifest() {
  co_await engine::WaitForSecondsRealtime(0.5f);
  auto package = AssetSystem::GetPackage(AssetSystem::packageName);
  if (!package) {
    PatchEventDefine::PatchManifestUpdateFailed::SendEventMessage();
    co_return;
  }
  auto op = package->UpdatePackageManifestAsync(Manager(_machine).PackageVersion, true, 60);
  co_await engine::WaitUntil(DoneOf(op.get()));
  Detach();
  if (op->Status() == assets::EOperationStatus::Succeed) {
    _machine->ChangeState<FsmCreateDownloader>();
  } else {
    engine::Debug::LogWarning(op->Error());
    PatchEventDefine::PatchManifestUpdateFailed::SendEventMessage();
  }
}

// ---------------------------------------------------------------------------------------------

void FsmCreateDownloader::OnEnter() {
  Tip("TXT-chuangjianbudingqi", 2);
  StartRoutine(CreateDownloader());
}

engine::Coroutine FsmCreateDownloader::CreateDownloader() {
  co_await engine::WaitForSecondsRealtime(0.5f);
  Detach();
  // A retry while an earlier downloader still runs: stop it, so two never write the same file.
  if (auto old = Manager(_machine).Downloader; old && !old->IsDone()) old->CancelDownload();
  auto downloader = AssetSystem::CreateResourceDownloader(10, 3);
  Manager(_machine).Downloader = downloader;
  if (downloader->TotalDownloadCount() == 0) {
    engine::Debug::Log("Not found any download files !");
    _machine->ChangeState<FsmDownloadOver>();
  } else {
    engine::Debug::Log("Found total " + std::to_string(downloader->TotalDownloadCount()) +
                       " files that need download ！");
    PatchEventDefine::FoundUpdateFiles::SendEventMessage(downloader->TotalDownloadCount(),
                                                         downloader->TotalDownloadBytes());
  }
}

// ---------------------------------------------------------------------------------------------

void FsmDownloadFiles::OnEnter() {
  Tip("TXT-chuangjianxiazaibuding", 5);
  StartRoutine(BeginDownload());
}

engine::Coroutine FsmDownloadFiles::BeginDownload() {
  auto downloader = Manager(_machine).Downloader;
  if (!downloader) co_return;
  downloader->OnDownloadErrorCallback = [](const std::string& fileName, const std::string& error) {
    PatchEventDefine::WebFileDownloadFailed::SendEventMessage(fileName, error);
  };
  downloader->OnDownloadProgressCallback = [](int totalCount, int currentCount, std::int64_t totalBytes,
                                              std::int64_t currentBytes) {
    PatchEventDefine::DownloadProgressUpdate::SendEventMessage(totalCount, currentCount, totalBytes,
                                                               currentBytes);
  };
  downloader->BeginDownload();
  co_await engine::WaitUntil(DoneOf(downloader.get()));
  Detach();
  if (downloader->Status() != assets::EOperationStatus::Succeed) co_return;
  _machine->ChangeState<FsmPatchDone>();
}

// ---------------------------------------------------------------------------------------------

void FsmDownloadOver::OnEnter() {
  _machine->ChangeState<FsmClearCache>();
}

void FsmClearCache::OnEnter() {
  Tip("TXT-qingli", 2);
  auto package = AssetSystem::GetPackage(AssetSystem::packageName);
  if (!package) {
    _machine->ChangeState<FsmPatchDone>();
    return;
  }
  auto op = package->ClearUnusedCacheFilesAsync();
  auto* machine = _machine;
  op->Completed([machine](platform::assets::AsyncOperationBase&) { machine->ChangeState<FsmPatchDone>(); });
}

// ---------------------------------------------------------------------------------------------

void FsmPatchDone::OnEnter() {
  core::Debugger::LogError("ToNextPakageToNextPakageToNextPakage");
  IPatchLauncher* launcher = PatchLauncherLink::instance();
  Boot* boot = launcher != nullptr ? launcher->BootScene() : nullptr;
  if (boot == nullptr) boot = engine::FindObjectOfType<Boot>();
  if (boot == nullptr) return;
  if (boot->ToNextPakage()) {
    Tip("TXT-startgame", 1);
    if (launcher != nullptr) launcher->SetLoadAssetsDone(true);
    core::Debugger::LogError("assets加载完成");
  }
}

}  // namespace launcher
