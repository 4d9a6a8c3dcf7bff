/*
 * Names the play modes and carries a scene from loaded bundle to running engine. OnLoaded keeps
 * the scene's text and either activates it at once or leaves that to a later ActivateScene call,
 * which succeeds at most once per handle.
 */
#include "platform/assets/asset_handles.h"

#include <filesystem>

#include "engine/atomic_file.h"
#include "engine/scene_loader.h"
#include "platform/assets/asset_package_system.h"

namespace platform::assets {

const char* PlayModeName(EPlayMode mode) {
  switch (mode) {
    case EPlayMode::EditorSimulateMode:
      return "EditorSimulateMode";
    case EPlayMode::OfflinePlayMode:
      return "OfflinePlayMode";
    case EPlayMode::HostPlayMode:
      return "HostPlayMode";
  }
  return "EditorSimulateMode";
}

SceneHandle::SceneHandle(std::shared_ptr<ResourcePackage> package, AssetInfo info, ESceneMode mode,
                         bool activateOnLoad, int priority)
    : LoadHandleBase(std::move(package), std::move(info), std::string()),
      mode_(mode),
      activateOnLoad_(activateOnLoad),
      priority_(priority) {}

void SceneHandle::OnLoaded(const BundleEntries& bundle) {
  text_ = bundle.at(info_.AssetPath);
  // Without a slash rfind returns npos, and npos + 1 wraps to 0, so the whole path is the name;
  // "a/b/Main" gives "Main".
  sceneName_ = info_.AssetPath.substr(info_.AssetPath.rfind('/') + 1);
  if (activateOnLoad_ && !ActivateScene()) Finish(false, error_);
}

bool SceneHandle::ActivateScene() {
  if (activated_ || text_.empty()) return false;
  engine::SceneLoadResult r;
  if (mode_ == ESceneMode::Single) {
    r = engine::SceneManager::LoadSceneFromText(text_, info_.AssetPath);
  } else {
    // The engine adds scenes from files: stage the text in the sandbox.
    std::string staged = AssetPackageSystem::SandboxRoot() + "/additive_scene.tmp";
    // Passing ec makes filesystem errors come back as codes instead of exceptions; its value is
    // not read, and a failed write is what stops activation.
    std::error_code ec;
    std::filesystem::create_directories(AssetPackageSystem::SandboxRoot(), ec);
    std::string werr = engine::AtomicFile::Write(staged, text_);
    if (!werr.empty()) {
      error_ = werr;
      return false;
    }
    r = engine::SceneManager::LoadSceneAdditive(staged);
    std::filesystem::remove(staged, ec);
  }
  if (!r.ok()) {
    error_ = r.error;
    return false;
  }
  // Set only on success, so a refused scene can be tried again from the kept text.
  activated_ = true;
  return true;
}

}  // namespace platform::assets
