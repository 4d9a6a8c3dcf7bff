// A downloader of bundle files: at most N transfers at once, each failed file tried again up to a
// retry count (alternating the default and the fallback host), every file written to a temp file
// and checked for its manifest size and SHA-256 before it replaces the cached file, so a cut or
// wrong download never reaches the cache. It reports each file that finally fails through its error
// callback and the counts after each finished file through its progress callback. An unpacker is
// the same with built-in files copied instead of downloaded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/async_operation.h"
#include "platform/assets/package_manifest.h"

namespace platform::assets {

class ResourcePackage;
class HttpGet;

class ResourceDownloaderOperation : public AsyncOperationBase {
 public:
  using ErrorCallback = std::function<void(const std::string& fileName, const std::string& error)>;
  using ProgressCallback =
      std::function<void(int totalDownloadCount, int currentDownloadCount, std::int64_t totalDownloadBytes,
                         std::int64_t currentDownloadBytes)>;
  using OverCallback = std::function<void(bool succeeded)>;
  using StartFileCallback = std::function<void(const std::string& fileName, std::int64_t sizeBytes)>;

  ResourceDownloaderOperation(std::shared_ptr<ResourcePackage> package, std::vector<ManifestBundle> files,
                              bool unpack, int maxNumber, int failedTryAgain, int timeoutSeconds);
  ~ResourceDownloaderOperation() override;

  int TotalDownloadCount() const { return static_cast<int>(files_.size()); }
  std::int64_t TotalDownloadBytes() const { return totalBytes_; }
  int CurrentDownloadCount() const { return doneCount_; }
  std::int64_t CurrentDownloadBytes() const { return doneBytes_; }

  ErrorCallback OnDownloadErrorCallback;
  ProgressCallback OnDownloadProgressCallback;
  OverCallback OnDownloadOverCallback;
  StartFileCallback OnStartDownloadFileCallback;

  // Starts the transfers through the operation system; a second call does nothing.
  void BeginDownload();
  void CancelDownload();

 protected:
  void OnUpdate() override;
  void OnAbort() override;

 private:
  struct Transfer {
    std::size_t file;
    int attempt;
    std::shared_ptr<HttpGet> request;
  };
  void StartFile(std::size_t index, int attempt);
  // Checks and moves a finished temp file; "" on success, else what was wrong.
  std::string Accept(const ManifestBundle& bundle);
  void FileFailed(std::size_t index, int attempt, const std::string& error);
  void FileDone(std::size_t index);

  std::shared_ptr<ResourcePackage> package_;
  std::vector<ManifestBundle> files_;
  bool unpack_;
  int maxNumber_;
  int retry_;
  int timeout_;
  std::int64_t totalBytes_ = 0;
  int doneCount_ = 0;
  std::int64_t doneBytes_ = 0;
  bool begun_ = false;
  std::vector<std::pair<std::size_t, int>> queue_;  // (file, attempt) waiting for a transfer slot
  std::vector<Transfer> transfers_;
  std::vector<std::string> failed_;
};

}  // namespace platform::assets
