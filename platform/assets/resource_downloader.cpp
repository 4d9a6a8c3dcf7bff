#include "platform/assets/resource_downloader.h"

#include <filesystem>

#include "platform/assets/asset_package_system.h"
#include "platform/assets/digest.h"
#include "platform/assets/http_client.h"
#include "platform/assets/resource_package.h"

namespace platform::assets {

namespace fs = std::filesystem;

ResourceDownloaderOperation::ResourceDownloaderOperation(std::shared_ptr<ResourcePackage> package,
                                                         std::vector<ManifestBundle> files, bool unpack,
                                                         int maxNumber, int failedTryAgain,
                                                         int timeoutSeconds)
    : package_(std::move(package)),
      files_(std::move(files)),
      unpack_(unpack),
      maxNumber_(maxNumber < 1 ? 1 : maxNumber),
      retry_(failedTryAgain < 0 ? 0 : failedTryAgain),
      timeout_(timeoutSeconds > 0 ? timeoutSeconds : 60) {
  for (const auto& f : files_) totalBytes_ += f.size;
}

ResourceDownloaderOperation::~ResourceDownloaderOperation() {
  for (auto& t : transfers_) {
    if (t.request) t.request->Abort();
  }
}

void ResourceDownloaderOperation::BeginDownload() {
  if (begun_) return;
  begun_ = true;
  for (std::size_t i = 0; i < files_.size(); ++i) queue_.emplace_back(i, 0);
  OperationSystem::StartOperation(shared_from_this());
}

void ResourceDownloaderOperation::CancelDownload() {
  Abort();
}

void ResourceDownloaderOperation::OnAbort() {
  for (auto& t : transfers_) {
    if (t.request) t.request->Abort();
  }
  transfers_.clear();
  queue_.clear();
}

void ResourceDownloaderOperation::StartFile(std::size_t index, int attempt) {
  const ManifestBundle& b = files_[index];
  std::error_code ec;
  fs::create_directories(package_->CacheFolder(), ec);
  std::string temp = package_->CacheFolder() + "/" + b.name + ".temp";
  if (OnStartDownloadFileCallback) OnStartDownloadFileCallback(b.name, b.size);
  if (unpack_) {
    fs::copy_file(package_->BuildinFolder() + "/" + b.name, temp, fs::copy_options::overwrite_existing, ec);
    std::string error = ec ? "cannot copy built-in file: " + ec.message() : Accept(b);
    if (error.empty())
      FileDone(index);
    else
      FileFailed(index, attempt, error);
    return;
  }
  auto* host = dynamic_cast<const HostPlayModeParameters*>(package_->params_.get());
  std::string base = host == nullptr
                         ? std::string()
                         : (attempt % 2 == 0 ? host->DefaultHostServer : host->FallbackHostServer);
  std::string url = base + (base.empty() || base.back() == '/' ? "" : "/") + b.name;
  transfers_.push_back(Transfer{index, attempt, HttpGet::Start(url, timeout_, temp, b.size)});
}

std::string ResourceDownloaderOperation::Accept(const ManifestBundle& b) {
  std::string temp = package_->CacheFolder() + "/" + b.name + ".temp";
  std::error_code ec;
  auto size = fs::file_size(temp, ec);
  std::string error;
  if (ec) {
    error = "downloaded file missing";
  } else if (static_cast<std::int64_t>(size) != b.size) {
    error = "size mismatch: got " + std::to_string(size) + " bytes, expected " + std::to_string(b.size);
  } else {
    auto hash = FileSha256Hex(temp);
    if (!hash || *hash != b.sha256) error = "hash mismatch: the file does not match its SHA-256";
  }
  if (error.empty()) {
    fs::rename(temp, package_->CacheFolder() + "/" + b.name, ec);
    if (ec) error = "cannot move the file into the cache: " + ec.message();
  }
  if (!error.empty()) fs::remove(temp, ec);
  return error;
}

void ResourceDownloaderOperation::FileFailed(std::size_t index, int attempt, const std::string& error) {
  if (attempt < retry_) {
    queue_.emplace_back(index, attempt + 1);
    return;
  }
  failed_.push_back(files_[index].name);
  AssetPackageSystem::Warning("Failed to download file : " + files_[index].name + " : " + error);
  if (OnDownloadErrorCallback) OnDownloadErrorCallback(files_[index].name, error);
}

void ResourceDownloaderOperation::FileDone(std::size_t index) {
  ++doneCount_;
  doneBytes_ += files_[index].size;
  if (OnDownloadProgressCallback)
    OnDownloadProgressCallback(TotalDownloadCount(), doneCount_, totalBytes_, doneBytes_);
}

void ResourceDownloaderOperation::OnUpdate() {
  if (package_->IsDestroyed()) {
    OnAbort();
    return Finish(false, "package " + package_->PackageName() + " is destroyed");
  }
  // Finished transfers first, so their slots can be refilled in the same step.
  for (std::size_t i = 0; i < transfers_.size();) {
    Transfer& t = transfers_[i];
    if (!t.request->isDone()) {
      ++i;
      continue;
    }
    Transfer done = std::move(t);
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
    std::string error;
    if (done.request->result() != HttpResult::Success) {
      error = done.request->error() + " : " + done.request->url();
      std::error_code ec;
      fs::remove(package_->CacheFolder() + "/" + files_[done.file].name + ".temp", ec);
    } else {
      error = Accept(files_[done.file]);
    }
    if (error.empty())
      FileDone(done.file);
    else
      FileFailed(done.file, done.attempt, error);
  }
  while (!queue_.empty() && static_cast<int>(transfers_.size()) < maxNumber_) {
    auto [index, attempt] = queue_.front();
    queue_.erase(queue_.begin());
    StartFile(index, attempt);
  }
  SetProgress(totalBytes_ > 0
                  ? static_cast<float>(static_cast<double>(doneBytes_) / static_cast<double>(totalBytes_))
                  : 1.0f);
  if (!queue_.empty() || !transfers_.empty()) return;
  bool ok = failed_.empty();
  if (OnDownloadOverCallback) OnDownloadOverCallback(ok);
  if (ok)
    Finish(true);
  else
    Finish(false, "Failed to download file : " + failed_.front());
}

}  // namespace platform::assets
