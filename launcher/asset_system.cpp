/*
 * Turns short asset locations into full ones, picks the package that serves them and forwards the
 * work to it. Initialize must come first, because creating, finding and routing to packages all
 * throw before it. A load by location goes through Route, which may swap the shared default
 * package, and then through Default, which hands that package out. The swap outlasts the call, so
 * overloads taking an AssetInfo, a tag or a list act on whatever package was chosen last. Each
 * frame the driver object calls Update, which advances the package system and then the registered
 * packages.
 */
#include "launcher/asset_system.h"

#include "engine/component.h"
#include "engine/game_object.h"
#include "platform/assets/asset_package_system.h"
#include "platform/assets/async_operation.h"

namespace launcher {

namespace assets = platform::assets;

namespace {

// Has no trailing slash; Route adds one when it joins the prefix to a location.
constexpr const char* kPrefix = "Assets/AssetsBundle";

// Runs the facade's per-frame step while the facade is started.
class AssetSystemDriver : public engine::Component {
 protected:
  // Does nothing once the facade is stopped, because the called Update tests the started flag
  // first.
  void Update() override { AssetSystem::Update(); }
};

}  // namespace

void AssetSystem::Initialize(std::shared_ptr<assets::ILogger> logger) {
  // A second start throws before anything is touched, so the running system and its driver stay as
  // they were.
  if (_isInitialize) throw AssetSystemError("AssetSystem is initialized !");
  assets::AssetPackageSystem::Initialize(std::move(logger));
  // Set only after the package system has started; if that call throws, the facade still counts as
  // stopped and Initialize can be tried again.
  _isInitialize = true;
  engine::GameObject& go = engine::GameObject::Create("[AssetSystem]");
  // Without this a scene change would remove the driver, and packages would no longer get their
  // per-frame step.
  engine::DontDestroyOnLoad(go);
  go.AddComponent<AssetSystemDriver>();
  _driver = &go;
}

// May be called repeatedly: after the first call the flag is false and the method returns at once.
// A later Initialize starts with an empty registry and a new driver.
void AssetSystem::Destroy() {
  if (!_isInitialize) return;
  assets::AssetPackageSystem::Destroy();
  for (auto& p : _packages) p->DestroyPackage();
  _packages.clear();
  _isInitialize = false;
  if (_driver != nullptr) {
    // The engine may already have destroyed the object, for example during shutdown, so it is
    // destroyed here only if it still exists. The pointer is cleared either way.
    if (!_driver->destroyed()) engine::Destroy(*_driver);
    _driver = nullptr;
  }
}

void AssetSystem::Update() {
  if (!_isInitialize) return;
  assets::AssetPackageSystem::Update();
  // The copy holds shared pointers, so a package removed by a callback stays alive until the loop
  // ends, and changes to the registry cannot invalidate the iteration. A package created during
  // the loop gets its first step in the next frame.
  auto list = _packages;  // a load's callback may create or destroy packages
  for (auto& p : list) p->UpdatePackage();
}

AssetSystem::PackagePtr AssetSystem::CreatePackage(const std::string& name) {
  if (!_isInitialize) throw AssetSystemError("AssetSystem not initialize !");
  if (name.empty()) throw AssetSystemError("Package name is null or empty !");
  // Names stay unique in the registry, which is why the lookups can stop at the first match.
  if (HasPackage(name)) throw AssetSystemError("Package " + name + " already existed !");
  PackagePtr p;
  try {
    p = ResourcePackage::Create(name);
  } catch (const std::invalid_argument& e) {
    // Rethrown as the facade's own error type, so callers handle a name rejected by the package
    // like the other misuse errors.
    throw AssetSystemError(e.what());
  }
  // Registered only after creation succeeded; a failed call leaves the registry unchanged. The
  // caller and the registry then share ownership.
  _packages.push_back(p);
  return p;
}

// An unknown name is a normal result here and gives null, while an empty name or a call before
// Initialize throws. ReSetPackageName relies on that null to keep the current default.
AssetSystem::PackagePtr AssetSystem::TryGetPackage(const std::string& name) {
  if (!_isInitialize) throw AssetSystemError("AssetSystem not initialize !");
  if (name.empty()) throw AssetSystemError("Package name is null or empty !");
  for (auto& p : _packages) {
    if (p->PackageName() == name) return p;
  }
  return nullptr;
}

AssetSystem::PackagePtr AssetSystem::GetPackage(const std::string& name) {
  PackagePtr p = TryGetPackage(name);
  // A missing package is reported as an error, and if that call returns, the result is null.
  // Callers therefore still have to test the pointer, as DestroyPackage does.
  if (!p) assets::AssetPackageSystem::Error("Not found assets package : " + name);
  return p;
}

// Unlike TryGetPackage, this takes an empty name without throwing and simply compares it.
bool AssetSystem::HasPackage(const std::string& name) {
  if (!_isInitialize) throw AssetSystemError("AssetSystem not initialize !");
  for (auto& p : _packages) {
    if (p->PackageName() == name) return true;
  }
  return false;
}

void AssetSystem::DestroyPackage(const std::string& name) {
  PackagePtr p = GetPackage(name);
  if (!p) return;
  // The package leaves the registry before it is torn down, so lookups no longer find it during
  // the teardown. The local pointer keeps it alive until the call is over.
  std::erase(_packages, p);
  p->DestroyPackage();
}

// Null is accepted; Default then throws until another package is set or a routed call finds one.
void AssetSystem::SetDefaultPackage(PackagePtr package) {
  _defaultPackage = std::move(package);
}
// Stores the name only. It neither looks the package up nor changes the default that loads use.
void AssetSystem::SetDefaultPackage(const std::string& package) {
  packageName = package;
}

void AssetSystem::SetOperationSystemMaxTimeSlice(std::int64_t milliseconds) {
  // Values below 10, including zero and negatives, are raised with a warning: 5 becomes 10, while
  // 30 passes unchanged.
  if (milliseconds < 10) {
    milliseconds = 10;
    assets::AssetPackageSystem::Warning("MaxTimeSlice minimum value is 10 milliseconds.");
  }
  assets::OperationSystem::SetMaxTimeSlice(milliseconds);
}
void AssetSystem::SetDownloadSystemBreakpointResumeFileSize(std::int64_t fileBytes) {
  assets::AssetPackageSystem::SetBreakpointResumeFileSize(fileBytes);
}
void AssetSystem::SetDownloadSystemClearFileResponseCode(std::vector<long> codes) {
  assets::AssetPackageSystem::SetClearFileResponseCodes(std::move(codes));
}
void AssetSystem::SetCacheSystemCachedFileVerifyLevel(assets::EVerifyLevel verifyLevel) {
  assets::AssetPackageSystem::SetCachedFileVerifyLevel(verifyLevel);
}
void AssetSystem::StartOperation(std::shared_ptr<assets::AsyncOperationBase> operation) {
  assets::OperationSystem::StartOperation(std::move(operation));
}
std::string AssetSystem::GetSandboxRoot() {
  return assets::AssetPackageSystem::SandboxRoot();
}
void AssetSystem::ClearSandbox() {
  assets::AssetPackageSystem::Warning("Clear sandbox folder files, Finally, restart the application !");
  assets::AssetPackageSystem::ClearSandbox();
}
std::string AssetSystem::GetDebugReport() {
  std::string r;
  // Packages are listed in creation order, each report followed by a newline. With no packages, or
  // before the start, the result is an empty string.
  for (auto& p : _packages) r += p->GetDebugReport() + "\n";
  return r;
}

// ---------------------------------------------------------------------------------------------
// Routing

void AssetSystem::AddNeedFromHotResourcesPackage(const std::vector<std::string>& packageNames) {
  // The list comes into being with the first registration, even an empty one. Later calls append,
  // keep duplicates and never replace earlier entries.
  if (!needFromHotResoucesPackages) needFromHotResoucesPackages.emplace();
  for (const auto& n : packageNames) needFromHotResoucesPackages->push_back(n);
}

// Goes through TryGetPackage, so it throws before Initialize, and so does every routed call.
void AssetSystem::ReSetPackageName(PackageType packageType) {
  PackagePtr p = TryGetPackage(packageType == PackageType::HotResources ? "HotResources" : "AllPackage");
  if (p) _defaultPackage = p;
}

void AssetSystem::CheckNeedChangeDefaultPackage(const std::string& location) {
  if (needFromHotResoucesPackages) {
    for (const auto& prefix : *needFromHotResoucesPackages) {
      // Searching backwards from position 0 can match only at the start, which makes this a
      // starts-with test. It sees the completed location, so an entry "UI" never matches, but
      // "Assets/AssetsBundle/UI" does. It compares plain text, so that entry also covers
      // "Assets/AssetsBundle/UIExtra", and an empty entry matches everything.
      if (location.rfind(prefix, 0) == 0) {
        ReSetPackageName(PackageType::HotResources);
        // The first match settles it: every entry leads to the same package, so their order does
        // not matter.
        return;
      }
    }
  }
  ReSetPackageName(PackageType::AllPackage);
}

// With "Assets/AssetsBundle/UI" registered, "UI/Main.prefab" becomes
// "Assets/AssetsBundle/UI/Main.prefab" and selects "HotResources", while "Audio/a.wav" becomes
// "Assets/AssetsBundle/Audio/a.wav" and selects "AllPackage". The comparison is case-sensitive.
std::string AssetSystem::Route(const std::string& location) {
  // Only the letters are compared: "Assets/AssetsBundleX" counts as complete too.
  std::string completed = location.rfind(kPrefix, 0) == 0 ? location : std::string(kPrefix) + "/" + location;
  CheckNeedChangeDefaultPackage(completed);
  return completed;
}

// Gives a reference to whatever package is the default at this moment. Fetch it again after each
// Route instead of keeping it, since routing may replace the default.
AssetSystem::ResourcePackage& AssetSystem::Default() {
  if (!_defaultPackage)
    throw NullReferenceError("Object reference not set to an instance of an object (default package)");
  return *_defaultPackage;
}

std::vector<std::string> AssetSystem::RegisteredPrefixes() {
  return needFromHotResoucesPackages ? *needFromHotResoucesPackages : std::vector<std::string>{};
}

void AssetSystem::ResetForTests() {
  // Runs first because it needs the started state; the lines below reset what Destroy leaves in
  // place.
  Destroy();
  PlayMode = assets::EPlayMode::EditorSimulateMode;
  packageName.clear();
  _defaultPackage.reset();
  needFromHotResoucesPackages.reset();
}

// ---------------------------------------------------------------------------------------------
// Routed operations

std::shared_ptr<assets::AssetHandle> AssetSystem::LoadAssetSync(const std::string& location,
                                                                const std::string& type) {
  // Route has to run before Default, as it may change which package Default returns. The info and
  // the load then come from the same package. The other routed calls follow this order too.
  std::string l = Route(location);
  return Default().LoadAssetSync(Default().GetAssetInfo(l), type);
}
std::shared_ptr<assets::AssetHandle> AssetSystem::LoadAssetAsync(const std::string& location,
                                                                 const std::string& type) {
  std::string l = Route(location);
  return Default().LoadAssetAsync(Default().GetAssetInfo(l), type);
}
std::shared_ptr<assets::SubAssetsHandle> AssetSystem::LoadSubAssetsSync(const std::string& location,
                                                                        const std::string& type) {
  std::string l = Route(location);
  return Default().LoadSubAssetsSync(Default().GetAssetInfo(l), type);
}
std::shared_ptr<assets::SubAssetsHandle> AssetSystem::LoadSubAssetsAsync(const std::string& location,
                                                                         const std::string& type) {
  std::string l = Route(location);
  return Default().LoadSubAssetsAsync(Default().GetAssetInfo(l), type);
}
std::shared_ptr<assets::RawFileHandle> AssetSystem::LoadRawFileSync(const std::string& location) {
  std::string l = Route(location);
  return Default().LoadRawFileSync(Default().GetAssetInfo(l));
}
std::shared_ptr<assets::RawFileHandle> AssetSystem::LoadRawFileAsync(const std::string& location) {
  std::string l = Route(location);
  return Default().LoadRawFileAsync(Default().GetAssetInfo(l));
}
std::shared_ptr<assets::SceneHandle> AssetSystem::LoadSceneAsync(const std::string& location,
                                                                 assets::ESceneMode sceneMode,
                                                                 bool activateOnLoad, int priority) {
  std::string l = Route(location);
  return Default().LoadSceneAsync(Default().GetAssetInfo(l), sceneMode, activateOnLoad, priority);
}
// The package chosen here stays the default, so an AssetInfo overload called straight afterwards
// reaches the package that produced the info.
AssetSystem::AssetInfo AssetSystem::GetAssetInfo(const std::string& location) {
  std::string l = Route(location);
  return Default().GetAssetInfo(l);
}
// Even this query can switch the default package for later calls that are not routed.
bool AssetSystem::CheckLocationValid(const std::string& location) {
  std::string l = Route(location);
  return Default().CheckLocationValid(l);
}
bool AssetSystem::IsNeedDownloadFromRemote(const std::string& location) {
  std::string l = Route(location);
  return Default().IsNeedDownloadFromRemote(Default().GetAssetInfo(l));
}
std::shared_ptr<assets::ResourceDownloaderOperation> AssetSystem::CreateBundleDownloader(
    const std::string& location, int downloadingMaxNumber, int failedTryAgain) {
  std::string l = Route(location);
  return Default().CreateBundleDownloader({Default().GetAssetInfo(l)}, downloadingMaxNumber, failedTryAgain,
                                          60);
}

// ---------------------------------------------------------------------------------------------
// Operations on the current default package

std::shared_ptr<assets::AssetHandle> AssetSystem::LoadAssetSync(const AssetInfo& info) {
  // The info goes to the current default package, whichever package it came from. A routed call in
  // between may have changed that default.
  return Default().LoadAssetSync(info);
}
std::shared_ptr<assets::AssetHandle> AssetSystem::LoadAssetAsync(const AssetInfo& info) {
  return Default().LoadAssetAsync(info);
}
std::shared_ptr<assets::SubAssetsHandle> AssetSystem::LoadSubAssetsSync(const AssetInfo& info) {
  return Default().LoadSubAssetsSync(info);
}
std::shared_ptr<assets::SubAssetsHandle> AssetSystem::LoadSubAssetsAsync(const AssetInfo& info) {
  return Default().LoadSubAssetsAsync(info);
}
std::shared_ptr<assets::RawFileHandle> AssetSystem::LoadRawFileSync(const AssetInfo& info) {
  return Default().LoadRawFileSync(info);
}
std::shared_ptr<assets::RawFileHandle> AssetSystem::LoadRawFileAsync(const AssetInfo& info) {
  return Default().LoadRawFileAsync(info);
}
std::shared_ptr<assets::SceneHandle> AssetSystem::LoadSceneAsync(const AssetInfo& info,
                                                                 assets::ESceneMode sceneMode,
                                                                 bool activateOnLoad, int priority) {
  return Default().LoadSceneAsync(info, sceneMode, activateOnLoad, priority);
}
bool AssetSystem::IsNeedDownloadFromRemote(const AssetInfo& info) {
  return Default().IsNeedDownloadFromRemote(info);
}
std::shared_ptr<assets::ResourceDownloaderOperation> AssetSystem::CreateBundleDownloader(
    const AssetInfo& info, int maxNumber, int retry) {
  return Default().CreateBundleDownloader({info}, maxNumber, retry, 60);
}
std::shared_ptr<assets::ResourceDownloaderOperation> AssetSystem::CreateBundleDownloader(
    const std::vector<std::string>& locations, int maxNumber, int retry) {
  std::vector<AssetInfo> infos;
  // Order and duplicates are kept. An empty list skips this loop, but the call below still needs a
  // default package.
  for (const auto& l : locations) infos.push_back(Default().GetAssetInfo(l));
  return Default().CreateBundleDownloader(infos, maxNumber, retry, 60);
}
std::shared_ptr<assets::ResourceDownloaderOperation> AssetSystem::CreateBundleDownloader(
    const std::vector<AssetInfo>& infos, int maxNumber, int retry) {
  return Default().CreateBundleDownloader(infos, maxNumber, retry, 60);
}
std::vector<AssetSystem::AssetInfo> AssetSystem::GetAssetInfos(const std::string& tag) {
  return Default().GetAssetInfos({tag});
}
std::vector<AssetSystem::AssetInfo> AssetSystem::GetAssetInfos(const std::vector<std::string>& tags) {
  return Default().GetAssetInfos(tags);
}
std::shared_ptr<assets::ResourceDownloaderOperation> AssetSystem::CreateResourceDownloader(int maxNumber,
                                                                                           int retry) {
  return Default().CreateResourceDownloader(maxNumber, retry, 60);
}
std::shared_ptr<assets::ResourceDownloaderOperation> AssetSystem::CreateResourceDownloader(
    const std::string& tag, int maxNumber, int retry) {
  return Default().CreateResourceDownloader(std::vector<std::string>{tag}, maxNumber, retry, 60);
}
std::shared_ptr<assets::ResourceDownloaderOperation> AssetSystem::CreateResourceDownloader(
    const std::vector<std::string>& tags, int maxNumber, int retry) {
  return Default().CreateResourceDownloader(tags, maxNumber, retry, 60);
}
std::shared_ptr<assets::ResourceDownloaderOperation> AssetSystem::CreateResourceUnpacker(int maxNumber,
                                                                                         int retry) {
  // Without tags the list is empty and the flag is true; both tagged overloads pass false with
  // their tags.
  return Default().CreateResourceUnpacker({}, true, maxNumber, retry);
}
std::shared_ptr<assets::ResourceDownloaderOperation> AssetSystem::CreateResourceUnpacker(
    const std::string& tag, int maxNumber, int retry) {
  return Default().CreateResourceUnpacker({tag}, false, maxNumber, retry);
}
std::shared_ptr<assets::ResourceDownloaderOperation> AssetSystem::CreateResourceUnpacker(
    const std::vector<std::string>& tags, int maxNumber, int retry) {
  return Default().CreateResourceUnpacker(tags, false, maxNumber, retry);
}

}  // namespace launcher
