#include "platform/assets/resource_package.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/atomic_file.h"
#include "platform/assets/asset_package_system.h"
#include "platform/assets/bundle_format.h"
#include "platform/assets/digest.h"
#include "platform/assets/http_client.h"

namespace platform::assets {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

std::string Trim(std::string s) {
  auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  return s.substr(i);
}

const HostPlayModeParameters* HostParams(const std::shared_ptr<InitializeParameters>& p) {
  return dynamic_cast<const HostPlayModeParameters*>(p.get());
}

std::string JoinUrl(const std::string& host, const std::string& file) {
  if (!host.empty() && host.back() == '/') return host + file;
  return host + "/" + file;
}

std::string ShortAssetName(const std::string& location) {
  std::string file = location.substr(location.rfind('/') == std::string::npos ? 0 : location.rfind('/') + 1);
  auto dot = file.rfind('.');
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Package

std::shared_ptr<ResourcePackage> ResourcePackage::Create(const std::string& packageName) {
  if (!IsSafeFileName(packageName))
    throw std::invalid_argument("Package name is not a plain name : " + packageName);
  return std::shared_ptr<ResourcePackage>(new ResourcePackage(packageName));
}

ResourcePackage::~ResourcePackage() = default;

std::string ResourcePackage::GetPackageVersion() const {
  return manifest_ ? manifest_->version : std::string();
}

std::string ResourcePackage::CacheFolder() const {
  return AssetPackageSystem::SandboxRoot() + "/" + name_ + "/CacheFiles";
}
std::string ResourcePackage::ManifestFolder() const {
  return AssetPackageSystem::SandboxRoot() + "/" + name_ + "/Manifest";
}
std::string ResourcePackage::BuildinFolder() const {
  return AssetPackageSystem::StreamingAssetsRoot() + "/BuildinFiles/" + name_;
}

std::optional<std::string> ResourcePackage::ReadVersionFrom(const std::string& folder) const {
  auto text = ReadWholeFile(folder + "/" + VersionFileName(name_));
  if (!text) return std::nullopt;
  std::string v = Trim(*text);
  if (!IsSafeVersion(v)) return std::nullopt;
  return v;
}

bool ResourcePackage::ReadManifestFrom(const std::string& folder, const std::string& version,
                                       PackageManifest& out, std::string& error) const {
  std::string path = folder + "/" + ManifestFileName(name_, version);
  auto json = ReadWholeFile(path);
  if (!json) {
    error = "manifest not found: " + path;
    return false;
  }
  auto hash = ReadWholeFile(folder + "/" + ManifestHashFileName(name_, version));
  if (!hash || Trim(*hash) != Sha256Hex(*json)) {
    error = "manifest hash does not match: " + path;
    return false;
  }
  if (!PackageManifest::Parse(*json, path, out, error)) return false;
  if (out.package != name_ || out.version != version) {
    error = path + ": manifest is for " + out.package + " " + out.version;
    return false;
  }
  return true;
}

std::shared_ptr<InitializationOperation> ResourcePackage::InitializeAsync(
    std::shared_ptr<InitializeParameters> parameters) {
  auto op = std::make_shared<InitializationOperation>(shared_from_this());
  if (!parameters) throw std::invalid_argument("Initialize parameters are null");
  params_ = std::move(parameters);
  OperationSystem::StartOperation(op);
  return op;
}

void InitializationOperation::OnUpdate() {
  ResourcePackage& p = *package_;
  if (p.destroyed_) return Finish(false, "package " + p.name_ + " is destroyed");
  if (p.initStatus_ == EOperationStatus::Succeed)
    return Finish(false, "package " + p.name_ + " is initialized");
  p.initStatus_ = EOperationStatus::Processing;
  p.mode_ = p.params_->Mode();
  std::string error;
  auto done = [&](bool ok, std::string e = {}) {
    p.initStatus_ = ok ? EOperationStatus::Succeed : EOperationStatus::Failed;
    Finish(ok, std::move(e));
  };
  switch (p.mode_) {
    case EPlayMode::EditorSimulateMode: {
      auto* params = dynamic_cast<const EditorSimulateModeParameters*>(p.params_.get());
      auto json = ReadWholeFile(params->SimulateManifestFilePath);
      if (!json) return done(false, "simulated manifest not found: " + params->SimulateManifestFilePath);
      PackageManifest m;
      if (!PackageManifest::Parse(*json, params->SimulateManifestFilePath, m, error))
        return done(false, error);
      p.manifest_ = std::move(m);
      return done(true);
    }
    case EPlayMode::OfflinePlayMode: {
      auto version = p.ReadVersionFrom(p.BuildinFolder());
      if (!version) return done(false, "built-in package version of " + p.name_ + " not found");
      PackageManifest m;
      if (!p.ReadManifestFrom(p.BuildinFolder(), *version, m, error)) return done(false, error);
      p.manifest_ = std::move(m);
      return done(true);
    }
    case EPlayMode::HostPlayMode: {
      // The last manifest saved in the sandbox, else the built-in one, else none until the first
      // manifest update: a new install with nothing built in still starts.
      for (const std::string& folder : {p.ManifestFolder(), p.BuildinFolder()}) {
        auto version = p.ReadVersionFrom(folder);
        if (!version) continue;
        PackageManifest m;
        if (p.ReadManifestFrom(folder, *version, m, error)) {
          p.manifest_ = std::move(m);
          break;
        }
        AssetPackageSystem::Warning("Ignoring manifest of " + p.name_ + ": " + error);
      }
      return done(true);
    }
  }
}

std::shared_ptr<UpdatePackageVersionOperation> ResourcePackage::UpdatePackageVersionAsync(
    bool appendTimeTicks, int timeoutSeconds) {
  auto op =
      std::make_shared<UpdatePackageVersionOperation>(shared_from_this(), appendTimeTicks, timeoutSeconds);
  OperationSystem::StartOperation(op);
  return op;
}

void UpdatePackageVersionOperation::Request(const std::string& host) {
  std::string url = JoinUrl(host, VersionFileName(package_->name_));
  if (appendTimeTicks_) {
    auto ticks = std::chrono::duration_cast<std::chrono::microseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count() *
                 10;  // 100 ns ticks
    url += "?t=" + std::to_string(ticks);
  }
  request_ = HttpGet::Start(url, timeout_);
}

void UpdatePackageVersionOperation::OnStart() {
  ResourcePackage& p = *package_;
  if (p.initStatus_ != EOperationStatus::Succeed)
    return Finish(false, "package " + p.name_ + " is not initialized");
  if (p.mode_ != EPlayMode::HostPlayMode) {
    if (p.mode_ == EPlayMode::OfflinePlayMode) {
      auto v = p.ReadVersionFrom(p.BuildinFolder());
      if (!v) return Finish(false, "built-in package version of " + p.name_ + " not found");
      version_ = *v;
    } else {
      version_ = p.GetPackageVersion();
    }
    return Finish(true);
  }
  Request(HostParams(p.params_)->DefaultHostServer);
}

void UpdatePackageVersionOperation::OnUpdate() {
  if (!request_ || !request_->isDone()) return;
  if (request_->result() == HttpResult::Success) {
    std::string v = Trim(request_->body());
    if (IsSafeVersion(v)) {
      version_ = v;
      return Finish(true);
    }
    firstError_ = firstError_.empty() ? "bad package version text from " + request_->url() : firstError_;
  } else if (firstError_.empty()) {
    firstError_ = request_->error() + " : " + request_->url();
  }
  if (!triedFallback_) {
    triedFallback_ = true;
    Request(HostParams(package_->params_)->FallbackHostServer);
    return;
  }
  Finish(false, firstError_);
}

void UpdatePackageVersionOperation::OnAbort() {
  if (request_) request_->Abort();
}

std::shared_ptr<UpdatePackageManifestOperation> ResourcePackage::UpdatePackageManifestAsync(
    const std::string& packageVersion, bool savePackageVersion, int timeoutSeconds) {
  auto op = std::make_shared<UpdatePackageManifestOperation>(shared_from_this(), packageVersion,
                                                             savePackageVersion, timeoutSeconds);
  OperationSystem::StartOperation(op);
  return op;
}

void UpdatePackageManifestOperation::Fetch(const std::string& fileName) {
  auto* host = HostParams(package_->params_);
  request_ = HttpGet::Start(JoinUrl(step_ < 2 ? host->DefaultHostServer : host->FallbackHostServer, fileName),
                            timeout_);
}

void UpdatePackageManifestOperation::OnStart() {
  ResourcePackage& p = *package_;
  if (p.initStatus_ != EOperationStatus::Succeed)
    return Finish(false, "package " + p.name_ + " is not initialized");
  if (!IsSafeVersion(version_)) return Finish(false, "not a valid package version: \"" + version_ + "\"");
  if (p.manifest_ && p.manifest_->version == version_) return Finish(true);
  std::string error;
  PackageManifest m;
  if (p.mode_ != EPlayMode::HostPlayMode) {
    return Finish(false,
                  "package " + p.name_ + " has no manifest of version " + version_ + " in this play mode");
  }
  // A manifest downloaded earlier and still matching its hash needs no request.
  if (p.ReadManifestFrom(p.ManifestFolder(), version_, m, error)) {
    p.manifest_ = std::move(m);
    if (save_) engine::AtomicFile::Write(p.ManifestFolder() + "/" + VersionFileName(p.name_), version_);
    return Finish(true);
  }
  Fetch(ManifestHashFileName(p.name_, version_));
}

void UpdatePackageManifestOperation::OnUpdate() {
  if (!request_ || !request_->isDone()) return;
  ResourcePackage& p = *package_;
  auto retryOrFail = [&](const std::string& error) {
    if (firstError_.empty()) firstError_ = error;
    if (step_ < 2) {
      step_ = 2;
      Fetch(ManifestHashFileName(p.name_, version_));
      return;
    }
    Finish(false, firstError_);
  };
  if (request_->result() != HttpResult::Success)
    return retryOrFail(request_->error() + " : " + request_->url());
  if (step_ % 2 == 0) {
    hash_ = Trim(request_->body());
    ++step_;
    Fetch(ManifestFileName(p.name_, version_));
    return;
  }
  const std::string& json = request_->body();
  if (Sha256Hex(json) != hash_) return retryOrFail("manifest hash does not match : " + request_->url());
  PackageManifest m;
  std::string error;
  if (!PackageManifest::Parse(json, request_->url(), m, error)) return retryOrFail(error);
  if (m.package != p.name_ || m.version != version_) {
    return retryOrFail(request_->url() + ": manifest is for " + m.package + " " + m.version);
  }
  std::error_code ec;
  fs::create_directories(p.ManifestFolder(), ec);
  std::string werr =
      engine::AtomicFile::Write(p.ManifestFolder() + "/" + ManifestFileName(p.name_, version_), json);
  if (werr.empty())
    werr =
        engine::AtomicFile::Write(p.ManifestFolder() + "/" + ManifestHashFileName(p.name_, version_), hash_);
  if (werr.empty() && save_)
    werr = engine::AtomicFile::Write(p.ManifestFolder() + "/" + VersionFileName(p.name_), version_);
  if (!werr.empty()) return Finish(false, "cannot save manifest: " + werr);
  p.manifest_ = std::move(m);
  Finish(true);
}

void UpdatePackageManifestOperation::OnAbort() {
  if (request_) request_->Abort();
}

std::shared_ptr<ClearUnusedCacheFilesOperation> ResourcePackage::ClearUnusedCacheFilesAsync() {
  auto op = std::make_shared<ClearUnusedCacheFilesOperation>(shared_from_this());
  OperationSystem::StartOperation(op);
  return op;
}

void ClearUnusedCacheFilesOperation::OnUpdate() {
  ResourcePackage& p = *package_;
  if (!p.manifest_) return Finish(false, "package " + p.name_ + " has no manifest");
  std::error_code ec;
  std::vector<fs::path> remove;
  for (auto it = fs::directory_iterator(p.CacheFolder(), ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::string file = it->path().filename().string();
    if (p.manifest_->FindBundle(file) == nullptr) remove.push_back(it->path());
  }
  for (const auto& path : remove) {
    if (fs::remove(path, ec)) ++removed_;
  }
  Finish(true);
}

// ---------------------------------------------------------------------------------------------
// Cache checks and downloaders

bool ResourcePackage::CachedFileValid(const ManifestBundle& bundle) const {
  std::string path = CacheFolder() + "/" + bundle.name;
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec) return false;
  EVerifyLevel level = AssetPackageSystem::CachedFileVerifyLevel();
  if (level == EVerifyLevel::Low) return true;
  if (static_cast<std::int64_t>(size) != bundle.size) return false;
  if (level == EVerifyLevel::Middle) return true;
  auto hash = FileSha256Hex(path);
  return hash && *hash == bundle.sha256;
}

bool ResourcePackage::IsBuildin(const ManifestBundle& bundle) const {
  if (mode_ == EPlayMode::OfflinePlayMode || mode_ == EPlayMode::EditorSimulateMode) {
    std::error_code ec;
    return fs::is_regular_file(BuildinFolder() + "/" + bundle.name, ec);
  }
  auto* host = HostParams(params_);
  return host != nullptr && host->BuildinQueryServices &&
         host->BuildinQueryServices->QueryStreamingAssets(name_ + "/" + bundle.name);
}

std::shared_ptr<ResourceDownloaderOperation> ResourcePackage::MakeDownloader(std::vector<ManifestBundle> list,
                                                                             bool unpack, int maxNumber,
                                                                             int retry, int timeout) {
  return std::make_shared<ResourceDownloaderOperation>(shared_from_this(), std::move(list), unpack, maxNumber,
                                                       retry, timeout);
}

std::shared_ptr<ResourceDownloaderOperation> ResourcePackage::CreateResourceDownloader(int maxNumber,
                                                                                       int retry,
                                                                                       int timeout) {
  std::vector<ManifestBundle> list;
  if (manifest_ && mode_ == EPlayMode::HostPlayMode) {
    for (const auto& b : manifest_->bundles) {
      if (!CachedFileValid(b) && !IsBuildin(b)) list.push_back(b);
    }
  }
  return MakeDownloader(std::move(list), false, maxNumber, retry, timeout);
}

std::shared_ptr<ResourceDownloaderOperation> ResourcePackage::CreateResourceDownloader(
    const std::vector<std::string>& tags, int maxNumber, int retry, int timeout) {
  std::vector<ManifestBundle> list;
  if (manifest_ && mode_ == EPlayMode::HostPlayMode) {
    for (const auto& b : manifest_->bundles) {
      bool tagged = std::any_of(b.tags.begin(), b.tags.end(), [&](const std::string& t) {
        return std::find(tags.begin(), tags.end(), t) != tags.end();
      });
      if (tagged && !CachedFileValid(b) && !IsBuildin(b)) list.push_back(b);
    }
  }
  return MakeDownloader(std::move(list), false, maxNumber, retry, timeout);
}

std::shared_ptr<ResourceDownloaderOperation> ResourcePackage::CreateBundleDownloader(
    const std::vector<AssetInfo>& assets, int maxNumber, int retry, int timeout) {
  std::vector<ManifestBundle> list;
  if (manifest_ && mode_ == EPlayMode::HostPlayMode) {
    for (const auto& a : assets) {
      if (a.IsInvalid()) continue;
      const ManifestBundle* b = manifest_->FindBundle(a.BundleName);
      bool listed = std::any_of(list.begin(), list.end(),
                                [&](const ManifestBundle& x) { return x.name == a.BundleName; });
      if (b != nullptr && !listed && !CachedFileValid(*b) && !IsBuildin(*b)) list.push_back(*b);
    }
  }
  return MakeDownloader(std::move(list), false, maxNumber, retry, timeout);
}

std::shared_ptr<ResourceDownloaderOperation> ResourcePackage::CreateResourceUnpacker(
    const std::vector<std::string>& tags, bool all, int maxNumber, int retry) {
  std::vector<ManifestBundle> list;
  if (manifest_) {
    for (const auto& b : manifest_->bundles) {
      bool tagged = all || std::any_of(b.tags.begin(), b.tags.end(), [&](const std::string& t) {
                      return std::find(tags.begin(), tags.end(), t) != tags.end();
                    });
      std::error_code ec;
      if (tagged && !CachedFileValid(b) && fs::is_regular_file(BuildinFolder() + "/" + b.name, ec))
        list.push_back(b);
    }
  }
  return MakeDownloader(std::move(list), true, maxNumber, retry, 0);
}

// ---------------------------------------------------------------------------------------------
// Asset descriptions

AssetInfo ResourcePackage::GetAssetInfo(const std::string& location) const {
  AssetInfo info;
  info.Address = location;
  if (!manifest_) {
    info.Error = "package " + name_ + " has no manifest";
    return info;
  }
  const ManifestAsset* a = manifest_->FindAsset(location);
  if (a == nullptr) {
    info.Error = "The location is invalid : " + location;
    return info;
  }
  info.AssetPath = a->location;
  info.AssetType = a->type;
  info.BundleName = a->bundle;
  return info;
}

std::vector<AssetInfo> ResourcePackage::GetAssetInfos(const std::vector<std::string>& tags) const {
  std::vector<AssetInfo> out;
  if (!manifest_) return out;
  for (const auto& a : manifest_->assets) {
    bool tagged = std::any_of(a.tags.begin(), a.tags.end(), [&](const std::string& t) {
      return std::find(tags.begin(), tags.end(), t) != tags.end();
    });
    if (tagged) out.push_back(GetAssetInfo(a.location));
  }
  return out;
}

bool ResourcePackage::CheckLocationValid(const std::string& location) const {
  return manifest_ && manifest_->FindAsset(location) != nullptr;
}

bool ResourcePackage::IsNeedDownloadFromRemote(const AssetInfo& info) {
  if (info.IsInvalid()) {
    AssetPackageSystem::Warning(info.Error);
    return false;
  }
  const ManifestBundle* b = manifest_ ? manifest_->FindBundle(info.BundleName) : nullptr;
  if (b == nullptr) return false;
  if (mode_ != EPlayMode::HostPlayMode) return false;
  return !CachedFileValid(*b) && !IsBuildin(*b);
}

// ---------------------------------------------------------------------------------------------
// Bundles

bool ResourcePackage::ReadBundleFile(const ManifestBundle& bundle, const std::string& path,
                                     std::string& container, std::string& error) {
  auto raw = ReadWholeFile(path);
  if (!raw) {
    error = "cannot read bundle file " + path;
    return false;
  }
  // The stored file is checked as the manifest describes it before any of it is used.
  if (static_cast<std::int64_t>(raw->size()) != bundle.size) {
    error = "bundle " + bundle.name + " has " + std::to_string(raw->size()) + " bytes, the manifest says " +
            std::to_string(bundle.size);
    return false;
  }
  if (Sha256Hex(*raw) != bundle.sha256) {
    error = "bundle " + bundle.name + " does not match its SHA-256";
    return false;
  }
  IDecryptionServices* dec = params_ ? params_->DecryptionServices.get() : nullptr;
  DecryptFileInfo fi{bundle.name, path};
  switch (bundle.encryption) {
    case EBundleEncryption::None:
      container = std::move(*raw);
      return true;
    case EBundleEncryption::FileOffset: {
      if (dec == nullptr) {
        error = "bundle " + bundle.name + " needs the decryption services";
        return false;
      }
      std::uint64_t offset = dec->LoadFromFileOffset(fi);
      if (offset > raw->size()) {
        error = "bundle " + bundle.name + " is shorter than its file offset";
        return false;
      }
      container = raw->substr(static_cast<std::size_t>(offset));
      return true;
    }
    case EBundleEncryption::Stream: {
      if (dec == nullptr) {
        error = "bundle " + bundle.name + " needs the decryption services";
        return false;
      }
      std::unique_ptr<BundleReadStream> stream;
      try {
        stream = dec->LoadFromStream(fi);
      } catch (const std::exception& e) {
        error = "bundle " + bundle.name + ": " + e.what();
        return false;
      }
      std::uint32_t bufSize = dec->GetManagedReadBufferSize();
      if (!stream || bufSize == 0 || bufSize > (1u << 24)) {
        error = "bundle " + bundle.name + ": no stream from the decryption services";
        return false;
      }
      std::vector<std::uint8_t> buf(bufSize);
      container.clear();
      container.reserve(raw->size());
      // Bounded by the file's size: a stream that never ends cannot hang the load.
      while (container.size() <= raw->size()) {
        std::int64_t n = stream->Read(buf.data(), 0, static_cast<std::int64_t>(buf.size()));
        if (n < 0) {
          error = "bundle " + bundle.name + ": read error";
          return false;
        }
        if (n == 0) break;
        container.append(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
      }
      return true;
    }
  }
  return false;
}

const BundleEntries* ResourcePackage::LoadBundle(const std::string& bundleName, std::string& error) {
  auto found = bundles_.find(bundleName);
  if (found != bundles_.end()) return &found->second;
  const ManifestBundle* b = manifest_ ? manifest_->FindBundle(bundleName) : nullptr;
  if (b == nullptr) {
    error = "bundle " + bundleName + " is not in the manifest";
    return nullptr;
  }
  std::string path;
  std::error_code ec;
  std::string cached = CacheFolder() + "/" + b->name;
  if (fs::is_regular_file(cached, ec)) {
    path = cached;
  } else if (IsBuildin(*b)) {
    path = BuildinFolder() + "/" + b->name;
  } else {
    error = "bundle " + b->name + " is not downloaded";
    return nullptr;
  }
  std::string container;
  if (!ReadBundleFile(*b, path, container, error)) {
    if (path == cached) {
      // A cached file that fails its check is of no use; dropping it lets the next downloader
      // fetch it again.
      fs::remove(cached, ec);
      error += " (removed from the cache)";
    }
    return nullptr;
  }
  BundleEntries entries;
  std::string perr;
  if (!ParseBundle(container, entries, perr)) {
    error = "bundle " + b->name + " is corrupt: " + perr;
    return nullptr;
  }
  return &bundles_.emplace(bundleName, std::move(entries)).first->second;
}

template <class H, class... A>
std::shared_ptr<H> ResourcePackage::StartLoad(bool sync, const AssetInfo& info, A&&... args) {
  auto h = std::make_shared<H>(shared_from_this(), info, std::forward<A>(args)...);
  if (sync) {
    h->InternalUpdate();
  } else {
    pending_.push_back(h);
  }
  return h;
}

std::shared_ptr<AssetHandle> ResourcePackage::LoadAssetSync(const AssetInfo& info, const std::string& type) {
  return StartLoad<AssetHandle>(true, info, type);
}
std::shared_ptr<AssetHandle> ResourcePackage::LoadAssetAsync(const AssetInfo& info, const std::string& type) {
  return StartLoad<AssetHandle>(false, info, type);
}
std::shared_ptr<SubAssetsHandle> ResourcePackage::LoadSubAssetsSync(const AssetInfo& info,
                                                                    const std::string& type) {
  return StartLoad<SubAssetsHandle>(true, info, type);
}
std::shared_ptr<SubAssetsHandle> ResourcePackage::LoadSubAssetsAsync(const AssetInfo& info,
                                                                     const std::string& type) {
  return StartLoad<SubAssetsHandle>(false, info, type);
}
std::shared_ptr<RawFileHandle> ResourcePackage::LoadRawFileSync(const AssetInfo& info) {
  return StartLoad<RawFileHandle>(true, info, std::string());
}
std::shared_ptr<RawFileHandle> ResourcePackage::LoadRawFileAsync(const AssetInfo& info) {
  return StartLoad<RawFileHandle>(false, info, std::string());
}
std::shared_ptr<SceneHandle> ResourcePackage::LoadSceneAsync(const AssetInfo& info, ESceneMode mode,
                                                             bool activateOnLoad, int priority) {
  return StartLoad<SceneHandle>(false, info, mode, activateOnLoad, priority);
}

void ResourcePackage::UpdatePackage() {
  if (pending_.empty()) return;
  auto list = std::move(pending_);
  pending_.clear();
  for (auto& h : list) h->InternalUpdate();
}

void ResourcePackage::DestroyPackage() {
  destroyed_ = true;
  auto list = std::move(pending_);
  pending_.clear();
  for (auto& h : list) h->Abort();
  bundles_.clear();
}

std::string ResourcePackage::GetDebugReport() const {
  std::string r = "Package " + name_ + " version " + (manifest_ ? manifest_->version : std::string("-")) +
                  " mode " + PlayModeName(mode_) + ", " + std::to_string(bundles_.size()) +
                  " bundles loaded, " + std::to_string(pending_.size()) + " loads pending";
  return r;
}

// ---------------------------------------------------------------------------------------------
// Handles

LoadHandleBase::LoadHandleBase(std::shared_ptr<ResourcePackage> package, AssetInfo info,
                               std::string requiredType)
    : package_(std::move(package)), info_(std::move(info)), requiredType_(std::move(requiredType)) {}

void LoadHandleBase::OnUpdate() {
  if (package_->IsDestroyed()) return Finish(false, "package " + package_->PackageName() + " is destroyed");
  if (info_.IsInvalid()) return Finish(false, info_.Error);
  if (!requiredType_.empty() && !info_.AssetType.empty() && requiredType_ != info_.AssetType) {
    return Finish(false,
                  "asset " + info_.AssetPath + " is a " + info_.AssetType + ", not a " + requiredType_);
  }
  std::string error;
  const BundleEntries* bundle = package_->LoadBundle(info_.BundleName, error);
  if (bundle == nullptr) return Finish(false, error);
  if (bundle->find(info_.AssetPath) == bundle->end()) {
    return Finish(false, "bundle " + info_.BundleName + " lacks " + info_.AssetPath);
  }
  OnLoaded(*bundle);
  if (!IsDone()) Finish(true);
}

void AssetHandle::OnLoaded(const BundleEntries& bundle) {
  auto a = std::make_shared<LoadedAsset>();
  a->location = info_.AssetPath;
  a->name = ShortAssetName(info_.AssetPath);
  a->type = info_.AssetType;
  a->bytes = bundle.at(info_.AssetPath);
  asset_ = std::move(a);
}
void AssetHandle::Release() {
  LoadHandleBase::Release();
  asset_.reset();
}

void SubAssetsHandle::OnLoaded(const BundleEntries& bundle) {
  std::string prefix = info_.AssetPath + "/";
  for (const auto& [location, bytes] : bundle) {
    if (location != info_.AssetPath && location.rfind(prefix, 0) != 0) continue;
    auto a = std::make_shared<LoadedAsset>();
    a->location = location;
    a->name = ShortAssetName(location);
    a->type = info_.AssetType;
    a->bytes = bytes;
    assets_.push_back(std::move(a));
  }
}
void SubAssetsHandle::Release() {
  LoadHandleBase::Release();
  assets_.clear();
}

void RawFileHandle::OnLoaded(const BundleEntries& bundle) {
  data_ = bundle.at(info_.AssetPath);
}
void RawFileHandle::Release() {
  LoadHandleBase::Release();
  data_.clear();
}

}  // namespace platform::assets
