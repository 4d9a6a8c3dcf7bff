// Load handles of the asset package: an asset, an asset's sub-assets, a raw file, a scene. A handle
// is an operation: it completes at once when loaded synchronously, or in a later frame when loaded
// asynchronously, and then carries the loaded bytes or the failure (a missing location, a bundle
// not downloaded, a bundle that fails its size or hash check, a corrupt container). Releasing a
// handle drops what it holds. Handles keep their package alive; the package owns the bundles.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "platform/assets/async_operation.h"
#include "platform/assets/bundle_format.h"

namespace platform::assets {

class ResourcePackage;

// One loaded asset: its manifest location, short name (file name without extension), type and bytes.
struct LoadedAsset {
  std::string location;
  std::string name;
  std::string type;
  std::string bytes;
  // The asset as a text resource (its bytes unchanged).
  engine::TextAsset AsTextAsset() const { return engine::TextAsset{name, bytes}; }
};

class LoadHandleBase : public AsyncOperationBase {
 public:
  LoadHandleBase(std::shared_ptr<ResourcePackage> package, AssetInfo info, std::string requiredType);
  const AssetInfo& GetAssetInfo() const { return info_; }
  const std::string& LastError() const { return Error(); }
  bool IsValid() const { return !released_; }
  virtual void Release() { released_ = true; }

 protected:
  friend class ResourcePackage;
  void OnUpdate() override;
  // Called with the asset's bundle once it is loaded and checked.
  virtual void OnLoaded(const BundleEntries& bundle) = 0;

  std::shared_ptr<ResourcePackage> package_;
  AssetInfo info_;
  std::string requiredType_;
  bool released_ = false;
};

class AssetHandle : public LoadHandleBase {
 public:
  using LoadHandleBase::LoadHandleBase;
  std::shared_ptr<const LoadedAsset> AssetObject() const { return asset_; }
  void Release() override;

 protected:
  void OnLoaded(const BundleEntries& bundle) override;
  std::shared_ptr<const LoadedAsset> asset_;
};

// The asset and the assets stored below it ("<location>/..."), in location order.
class SubAssetsHandle : public LoadHandleBase {
 public:
  using LoadHandleBase::LoadHandleBase;
  const std::vector<std::shared_ptr<const LoadedAsset>>& AllAssetObjects() const { return assets_; }
  void Release() override;

 protected:
  void OnLoaded(const BundleEntries& bundle) override;
  std::vector<std::shared_ptr<const LoadedAsset>> assets_;
};

class RawFileHandle : public LoadHandleBase {
 public:
  using LoadHandleBase::LoadHandleBase;
  const std::string& GetRawFileData() const { return data_; }
  std::string GetRawFileText() const { return data_; }
  void Release() override;

 protected:
  void OnLoaded(const BundleEntries& bundle) override;
  std::string data_;
};

// Loads the asset as an engine scene file: replacing the loaded scene or added to it.
class SceneHandle : public LoadHandleBase {
 public:
  SceneHandle(std::shared_ptr<ResourcePackage> package, AssetInfo info, ESceneMode mode, bool activateOnLoad,
              int priority);
  ESceneMode SceneMode() const { return mode_; }
  const std::string& SceneName() const { return sceneName_; }
  // Puts a scene loaded with activateOnLoad off into the engine; false when there is none or the
  // scene file is refused (the error is then the handle's).
  bool ActivateScene();

 protected:
  void OnLoaded(const BundleEntries& bundle) override;
  std::string text_;
  std::string error_;
  bool activated_ = false;
  ESceneMode mode_;
  bool activateOnLoad_;
  int priority_;
  std::string sceneName_;
};

}  // namespace platform::assets
