// The asset package's process-wide settings and systems: the logger (the engine log when none is
// given), the sandbox root in persistent storage (cache and downloaded manifests), the folder of
// the built-in files, the cached-file verify level and the download settings; Update runs the
// operation system and then the downloads once a frame. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset_types.h"

namespace platform::assets {

struct AssetPackageSystem {
  static void Initialize(std::shared_ptr<ILogger> logger);
  static bool IsInitialized();
  // One frame: operations within their time slice, then the network transfers.
  static void Update();
  // Aborts every operation and transfer.
  static void Destroy();

  static void Log(const std::string& message);
  static void Warning(const std::string& message);
  static void Error(const std::string& message);

  // persistentDataPath + "/AssetPackages" unless set.
  static std::string SandboxRoot();
  static void SetSandboxRoot(std::string folder);
  // The folder holding "BuildinFiles/..." (the application's own data); "<resources>/StreamingAssets"
  // of the engine unless set.
  static std::string StreamingAssetsRoot();
  static void SetStreamingAssetsRoot(std::string folder);
  // Deletes every file under the sandbox root.
  static void ClearSandbox();

  static EVerifyLevel CachedFileVerifyLevel();  // High unless set
  static void SetCachedFileVerifyLevel(EVerifyLevel level);
  // Download settings kept for the downloaders: files at least this big resume a partial download;
  // these status codes make a partial file be discarded.
  static void SetBreakpointResumeFileSize(std::int64_t fileBytes);
  static std::int64_t BreakpointResumeFileSize();
  static void SetClearFileResponseCodes(std::vector<long> codes);
  static const std::vector<long>& ClearFileResponseCodes();

  static void ResetForTests();
};

}  // namespace platform::assets
