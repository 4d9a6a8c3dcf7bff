// The clip player's default asset loader: the asset facade's asynchronous load (which completes the
// location and chooses the package). Built when the facade's library is part of the build.
#include "engine/base/debug.h"
#include "game_services/vider_play_manager.h"

#ifdef BC_HAVE_ASSET_SYSTEM
#include "launcher/asset_system.h"

void ViderPlayManager::LoadThroughAssetSystem(
    const std::string& location, const std::string& type,
    std::function<void(std::shared_ptr<const platform::assets::LoadedAsset>)> done) {
  std::shared_ptr<platform::assets::AssetHandle> handle =
      launcher::AssetSystem::LoadAssetAsync(location, type);
  if (!handle) {
    done(nullptr);
    return;
  }
  // The callback gets the handle itself, so it holds none (no cycle while the load runs).
  handle->Completed([done = std::move(done), location](platform::assets::AsyncOperationBase& operation) {
    auto& loaded = static_cast<platform::assets::AssetHandle&>(operation);
    if (!loaded.AssetObject()) {
      engine::Debug::LogError("ViderPlayManager: cannot load " + location + ": " + loaded.LastError());
    }
    done(loaded.AssetObject());
    loaded.Release();
  });
}

#else

void ViderPlayManager::LoadThroughAssetSystem(
    const std::string&, const std::string&,
    std::function<void(std::shared_ptr<const platform::assets::LoadedAsset>)>) {
  engine::Debug::LogError("ViderPlayManager: this build has no asset facade");
}

#endif
