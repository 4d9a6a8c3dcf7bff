// The static facade through which the system reaches the asset package: it starts and shuts down
// the package systems (with the persistent driver object "[AssetSystem]"), keeps the registry of
// named packages and the default package that every package-less call acts on, and routes each
// call that takes one location: the location gets the prefix "Assets/AssetsBundle/" when it lacks
// it, then "HotResources" becomes the default package when the location begins with a registered
// prefix, "AllPackage" otherwise (a package that does not exist leaves the default unchanged).
// It owns the registry; the packages own their bundles. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "platform/assets/asset_types.h"
#include "platform/assets/resource_package.h"

namespace engine {
class GameObject;
}

namespace launcher {

// A misuse of the facade: a second start, a call before the start, a bad or taken package name.
class AssetSystemError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};
// An operation on the default package while there is none.
class NullReferenceError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The asset type name a typed load asks for.
template <class T>
struct AssetTypeName;
template <>
struct AssetTypeName<engine::TextAsset> {
  static constexpr const char* value = "TextAsset";
};
template <>
struct AssetTypeName<platform::assets::LoadedAsset> {
  static constexpr const char* value = "";
};

class AssetSystem {
 public:
  enum class PackageType { AllPackage = 0, HotResources = 1 };
  using ResourcePackage = platform::assets::ResourcePackage;
  using PackagePtr = std::shared_ptr<ResourcePackage>;
  using AssetInfo = platform::assets::AssetInfo;

  static inline platform::assets::EPlayMode PlayMode = platform::assets::EPlayMode::EditorSimulateMode;
  // The package the patch flow is working on; empty for none.
  static inline std::string packageName;

  // --- Life cycle and registry
  static void Initialize(std::shared_ptr<platform::assets::ILogger> logger = nullptr);
  static void Destroy();
  static bool IsInitialized() { return _isInitialize; }
  // The per-frame step (the driver object runs it while started).
  static void Update();
  static PackagePtr CreatePackage(const std::string& packageName);
  static PackagePtr TryGetPackage(const std::string& packageName);
  static PackagePtr GetPackage(const std::string& packageName);
  static bool HasPackage(const std::string& packageName);
  static void DestroyPackage(const std::string& packageName);
  static void SetDefaultPackage(PackagePtr package);
  static void SetDefaultPackage(const std::string& package);
  static PackagePtr DefaultPackage() { return _defaultPackage; }

  // --- Settings and queries, passed on to the asset package
  static void SetOperationSystemMaxTimeSlice(std::int64_t milliseconds);
  static void SetDownloadSystemBreakpointResumeFileSize(std::int64_t fileBytes);
  static void SetDownloadSystemClearFileResponseCode(std::vector<long> codes);
  static void SetCacheSystemCachedFileVerifyLevel(platform::assets::EVerifyLevel verifyLevel);
  static void StartOperation(std::shared_ptr<platform::assets::AsyncOperationBase> operation);
  static std::string GetStreamingAssetBuildinFolderName() { return "BuildinFiles"; }
  static std::string GetSandboxRoot();
  static void ClearSandbox();
  static std::string GetDebugReport();

  // --- Routing
  static void AddNeedFromHotResourcesPackage(const std::vector<std::string>& packageNames);
  static void ReSetPackageName(PackageType packageType);

  // --- Routed operations by one location
  template <class T>
  static std::shared_ptr<platform::assets::AssetHandle> LoadAssetSync(const std::string& location) {
    return LoadAssetSync(location, AssetTypeName<T>::value);
  }
  static std::shared_ptr<platform::assets::AssetHandle> LoadAssetSync(const std::string& location,
                                                                      const std::string& type);
  template <class T>
  static std::shared_ptr<platform::assets::AssetHandle> LoadAssetAsync(const std::string& location) {
    return LoadAssetAsync(location, AssetTypeName<T>::value);
  }
  static std::shared_ptr<platform::assets::AssetHandle> LoadAssetAsync(const std::string& location,
                                                                       const std::string& type);
  static std::shared_ptr<platform::assets::SubAssetsHandle> LoadSubAssetsSync(const std::string& location,
                                                                              const std::string& type);
  static std::shared_ptr<platform::assets::SubAssetsHandle> LoadSubAssetsAsync(const std::string& location,
                                                                               const std::string& type);
  static std::shared_ptr<platform::assets::RawFileHandle> LoadRawFileSync(const std::string& location);
  static std::shared_ptr<platform::assets::RawFileHandle> LoadRawFileAsync(const std::string& location);
  static std::shared_ptr<platform::assets::SceneHandle> LoadSceneAsync(
      const std::string& location,
      platform::assets::ESceneMode sceneMode = platform::assets::ESceneMode::Single,
      bool activateOnLoad = true, int priority = 100);
  static AssetInfo GetAssetInfo(const std::string& location);
  static bool CheckLocationValid(const std::string& location);
  static bool IsNeedDownloadFromRemote(const std::string& location);
  static std::shared_ptr<platform::assets::ResourceDownloaderOperation> CreateBundleDownloader(
      const std::string& location, int downloadingMaxNumber, int failedTryAgain);

  // --- Not routed: act on the current default package
  static std::shared_ptr<platform::assets::AssetHandle> LoadAssetSync(const AssetInfo& info);
  static std::shared_ptr<platform::assets::AssetHandle> LoadAssetAsync(const AssetInfo& info);
  static std::shared_ptr<platform::assets::SubAssetsHandle> LoadSubAssetsSync(const AssetInfo& info);
  static std::shared_ptr<platform::assets::SubAssetsHandle> LoadSubAssetsAsync(const AssetInfo& info);
  static std::shared_ptr<platform::assets::RawFileHandle> LoadRawFileSync(const AssetInfo& info);
  static std::shared_ptr<platform::assets::RawFileHandle> LoadRawFileAsync(const AssetInfo& info);
  static std::shared_ptr<platform::assets::SceneHandle> LoadSceneAsync(
      const AssetInfo& info, platform::assets::ESceneMode sceneMode = platform::assets::ESceneMode::Single,
      bool activateOnLoad = true, int priority = 100);
  static bool IsNeedDownloadFromRemote(const AssetInfo& info);
  static std::shared_ptr<platform::assets::ResourceDownloaderOperation> CreateBundleDownloader(
      const AssetInfo& info, int downloadingMaxNumber, int failedTryAgain);
  // Several locations are passed on as they are (no prefix, no routing).
  static std::shared_ptr<platform::assets::ResourceDownloaderOperation> CreateBundleDownloader(
      const std::vector<std::string>& locations, int downloadingMaxNumber, int failedTryAgain);
  static std::shared_ptr<platform::assets::ResourceDownloaderOperation> CreateBundleDownloader(
      const std::vector<AssetInfo>& infos, int downloadingMaxNumber, int failedTryAgain);
  static std::vector<AssetInfo> GetAssetInfos(const std::string& tag);
  static std::vector<AssetInfo> GetAssetInfos(const std::vector<std::string>& tags);
  static std::shared_ptr<platform::assets::ResourceDownloaderOperation> CreateResourceDownloader(
      int downloadingMaxNumber, int failedTryAgain);
  static std::shared_ptr<platform::assets::ResourceDownloaderOperation> CreateResourceDownloader(
      const std::string& tag, int downloadingMaxNumber, int failedTryAgain);
  static std::shared_ptr<platform::assets::ResourceDownloaderOperation> CreateResourceDownloader(
      const std::vector<std::string>& tags, int downloadingMaxNumber, int failedTryAgain);
  static std::shared_ptr<platform::assets::ResourceDownloaderOperation> CreateResourceUnpacker(
      int unpackingMaxNumber, int failedTryAgain);
  static std::shared_ptr<platform::assets::ResourceDownloaderOperation> CreateResourceUnpacker(
      const std::string& tag, int unpackingMaxNumber, int failedTryAgain);
  static std::shared_ptr<platform::assets::ResourceDownloaderOperation> CreateResourceUnpacker(
      const std::vector<std::string>& tags, int unpackingMaxNumber, int failedTryAgain);

  // The prefixes registered so far (empty before the first registration).
  static std::vector<std::string> RegisteredPrefixes();
  static void ResetForTests();

 private:
  static std::string Route(const std::string& location);
  static void CheckNeedChangeDefaultPackage(const std::string& location);
  static ResourcePackage& Default();

  static inline bool _isInitialize = false;
  static inline engine::GameObject* _driver = nullptr;
  static inline std::vector<PackagePtr> _packages;
  static inline PackagePtr _defaultPackage;
  static inline std::optional<std::vector<std::string>> needFromHotResoucesPackages;
};

// Completes a load handle at once (the package's wait for completion) and returns it.
struct AssetOperationHandleExtension {
  template <class H>
  static std::shared_ptr<H> WaitForAsyncOperationComplete(std::shared_ptr<H> thisHandle) {
    if (thisHandle) thisHandle->WaitForAsyncComplete();
    return thisHandle;
  }
};

}  // namespace launcher
