// One named resource package: initialised for a play mode (offline from the built-in files, host
// from the content server with the built-in files as a base), it asks the server for its version,
// updates its manifest (downloaded, checked against its hash and kept in the sandbox), makes
// downloaders for the bundles it lacks, clears cache files the manifest no longer lists, and loads
// assets, sub-assets, raw files and scenes from its bundles through the game's decryption services.
// It owns its manifest and its loaded bundles; it is created and destroyed by its owner.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/asset_handles.h"
#include "platform/assets/asset_types.h"
#include "platform/assets/async_operation.h"
#include "platform/assets/package_manifest.h"
#include "platform/assets/resource_downloader.h"

namespace platform::assets {

class ResourcePackage;

class InitializationOperation : public AsyncOperationBase {
 public:
  explicit InitializationOperation(std::shared_ptr<ResourcePackage> p) : package_(std::move(p)) {}

 protected:
  void OnUpdate() override;
  std::shared_ptr<ResourcePackage> package_;
};

class UpdatePackageVersionOperation : public AsyncOperationBase {
 public:
  UpdatePackageVersionOperation(std::shared_ptr<ResourcePackage> p, bool ticks, int timeout)
      : package_(std::move(p)), appendTimeTicks_(ticks), timeout_(timeout) {}
  const std::string& PackageVersion() const { return version_; }

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnAbort() override;
  void Request(const std::string& host);
  std::shared_ptr<ResourcePackage> package_;
  bool appendTimeTicks_;
  int timeout_;
  bool triedFallback_ = false;
  std::string firstError_;
  std::shared_ptr<class HttpGet> request_;
  std::string version_;
};

class UpdatePackageManifestOperation : public AsyncOperationBase {
 public:
  UpdatePackageManifestOperation(std::shared_ptr<ResourcePackage> p, std::string version, bool save,
                                 int timeout)
      : package_(std::move(p)), version_(std::move(version)), save_(save), timeout_(timeout) {}

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnAbort() override;
  void Fetch(const std::string& fileName);
  std::shared_ptr<ResourcePackage> package_;
  std::string version_;
  bool save_;
  int timeout_;
  int step_ = 0;  // 0 hash from the default host, 1 manifest; +2 on the fallback host
  std::string hash_;
  std::string firstError_;
  std::shared_ptr<class HttpGet> request_;
};

class ClearUnusedCacheFilesOperation : public AsyncOperationBase {
 public:
  explicit ClearUnusedCacheFilesOperation(std::shared_ptr<ResourcePackage> p) : package_(std::move(p)) {}
  int RemovedCount() const { return removed_; }

 protected:
  void OnUpdate() override;
  std::shared_ptr<ResourcePackage> package_;
  int removed_ = 0;
};

class ResourcePackage : public std::enable_shared_from_this<ResourcePackage> {
 public:
  // The name must be a plain file name (it names folders); otherwise std::invalid_argument.
  static std::shared_ptr<ResourcePackage> Create(const std::string& packageName);
  ~ResourcePackage();

  const std::string& PackageName() const { return name_; }
  EOperationStatus InitializeStatus() const { return initStatus_; }
  EPlayMode PlayMode() const { return mode_; }
  // The active manifest's version, "" without one.
  std::string GetPackageVersion() const;
  const PackageManifest* ActiveManifest() const { return manifest_ ? &*manifest_ : nullptr; }

  std::shared_ptr<InitializationOperation> InitializeAsync(std::shared_ptr<InitializeParameters> parameters);
  std::shared_ptr<UpdatePackageVersionOperation> UpdatePackageVersionAsync(bool appendTimeTicks = true,
                                                                           int timeoutSeconds = 60);
  std::shared_ptr<UpdatePackageManifestOperation> UpdatePackageManifestAsync(
      const std::string& packageVersion, bool savePackageVersion = true, int timeoutSeconds = 60);
  std::shared_ptr<ClearUnusedCacheFilesOperation> ClearUnusedCacheFilesAsync();

  // Downloaders of what is neither cached nor built in: every bundle, bundles of the given tags,
  // or the bundles that the given assets need.
  std::shared_ptr<ResourceDownloaderOperation> CreateResourceDownloader(int downloadingMaxNumber,
                                                                        int failedTryAgain,
                                                                        int timeoutSeconds = 60);
  std::shared_ptr<ResourceDownloaderOperation> CreateResourceDownloader(const std::vector<std::string>& tags,
                                                                        int downloadingMaxNumber,
                                                                        int failedTryAgain,
                                                                        int timeoutSeconds = 60);
  std::shared_ptr<ResourceDownloaderOperation> CreateBundleDownloader(const std::vector<AssetInfo>& assets,
                                                                      int downloadingMaxNumber,
                                                                      int failedTryAgain,
                                                                      int timeoutSeconds = 60);
  // Copies built-in bundles into the cache (all, or those of the given tags).
  std::shared_ptr<ResourceDownloaderOperation> CreateResourceUnpacker(const std::vector<std::string>& tags,
                                                                      bool all, int unpackingMaxNumber,
                                                                      int failedTryAgain);

  AssetInfo GetAssetInfo(const std::string& location) const;
  std::vector<AssetInfo> GetAssetInfos(const std::vector<std::string>& tags) const;
  bool CheckLocationValid(const std::string& location) const;
  bool IsNeedDownloadFromRemote(const AssetInfo& info);

  // Loads; an empty type accepts any asset type, otherwise it must match the manifest's.
  std::shared_ptr<AssetHandle> LoadAssetSync(const AssetInfo& info, const std::string& type = "");
  std::shared_ptr<AssetHandle> LoadAssetAsync(const AssetInfo& info, const std::string& type = "");
  std::shared_ptr<SubAssetsHandle> LoadSubAssetsSync(const AssetInfo& info, const std::string& type = "");
  std::shared_ptr<SubAssetsHandle> LoadSubAssetsAsync(const AssetInfo& info, const std::string& type = "");
  std::shared_ptr<RawFileHandle> LoadRawFileSync(const AssetInfo& info);
  std::shared_ptr<RawFileHandle> LoadRawFileAsync(const AssetInfo& info);
  std::shared_ptr<SceneHandle> LoadSceneAsync(const AssetInfo& info, ESceneMode mode, bool activateOnLoad,
                                              int priority);

  // The per-frame step of the package's asynchronous loads.
  void UpdatePackage();
  // Frees the loaded bundles and ends pending loads as failed; the package then refuses work.
  void DestroyPackage();
  bool IsDestroyed() const { return destroyed_; }
  // Loaded bundle count and pending loads, for reports.
  std::size_t LoadedBundleCount() const { return bundles_.size(); }
  std::string GetDebugReport() const;

  // Folders: sandbox/<name>/CacheFiles, sandbox/<name>/Manifest, streaming/BuildinFiles/<name>.
  std::string CacheFolder() const;
  std::string ManifestFolder() const;
  std::string BuildinFolder() const;

 private:
  friend class InitializationOperation;
  friend class UpdatePackageVersionOperation;
  friend class UpdatePackageManifestOperation;
  friend class ClearUnusedCacheFilesOperation;
  friend class LoadHandleBase;
  friend class ResourceDownloaderOperation;

  explicit ResourcePackage(std::string name) : name_(std::move(name)) {}
  bool CachedFileValid(const ManifestBundle& bundle) const;
  bool IsBuildin(const ManifestBundle& bundle) const;
  // The bundle's container entries, loading and checking the file on first use.
  const BundleEntries* LoadBundle(const std::string& bundleName, std::string& error);
  bool ReadBundleFile(const ManifestBundle& bundle, const std::string& path, std::string& container,
                      std::string& error);
  // Reads a manifest file and its hash file from `folder`; false with `error` when absent or bad.
  bool ReadManifestFrom(const std::string& folder, const std::string& version, PackageManifest& out,
                        std::string& error) const;
  std::optional<std::string> ReadVersionFrom(const std::string& folder) const;
  template <class H, class... A>
  std::shared_ptr<H> StartLoad(bool sync, const AssetInfo& info, A&&... args);
  std::shared_ptr<ResourceDownloaderOperation> MakeDownloader(std::vector<ManifestBundle> list, bool unpack,
                                                              int maxNumber, int retry, int timeout);

  std::string name_;
  EPlayMode mode_ = EPlayMode::EditorSimulateMode;
  EOperationStatus initStatus_ = EOperationStatus::None;
  std::shared_ptr<InitializeParameters> params_;
  std::optional<PackageManifest> manifest_;
  std::map<std::string, BundleEntries> bundles_;
  std::vector<std::shared_ptr<LoadHandleBase>> pending_;
  bool destroyed_ = false;
};

}  // namespace platform::assets
